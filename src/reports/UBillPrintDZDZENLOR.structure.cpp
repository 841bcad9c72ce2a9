// How the statement reads: logo, mailing block, heading, investor and
// account, the notice, the holdings and transactions tables, the notes, the seal.
#include "reports/UBillPrintDZDZENLOR.h"
#include "reports/pictures.h"

namespace bp::reports {

using namespace tagging;

const CompiledPlan* TFrmBillPrintDZDZENLOR::structure() const {
  static const CompiledPlan compiled([] {
    Plan plan;
    plan.title = "QRLabel27";
    plan.bands = {
        {"QRBand2",
         {figure("QRImage1", pictures::kLogoText),
          division({paragraph({"LabZipCode"}), paragraph({"LabAddress1", "LabAddress2", "LabAddress3"}),
                    paragraph({"LabSJRName1", "LabSJRName2"})}),
          heading({"QRLabel27"}), paragraph({"TestCustName", "LabCustName"}),
          paragraph({"TestFundAcco", "LabFundAcco"}), paragraph({"LabDate1"}), sectionHeading({"qrlbl1"}),
          paragraph({"qrlbl2", "qrlbl3", "qrlbl4", "qrlbl5"}), paragraph({"qrlbl6"})},
         {}},
        {"QRBand10", {sectionHeading({"QRLabel29"}), paragraph({"LabDate"})}, {}},
        {"GroupFooterBand1",
         {sectionHeading({"QRLabel62"}),
          list({{"QRLabel63"}, {"QRLabel66", "QRLabel14"}, {"QRLabel65"}, {"QRLabel11", "QRLabel15"}})},
         {}},
        {"QRBand9",
         {figure("QRImage3", pictures::kStatementSealText, true)},
         {"QRLabel44", "QRSysData1", "QRLabel45", "labPageCount", "QRLabel41"}},
    };
    plan.tables = {
        {"QRBand3",
         "QRBand4",
         {{"QRLabel20"},
          {"QRLabel21"},
          {"QRLabel19"},
          {"QRLabel22"},
          {"QRLabel23"},
          {"QRLabel26"},
          {"QRLabel24"},
          {"QRLabel1"}},
         {{"QRDBText2"},
          {"QRDBText3"},
          {"QRDBText1"},
          {"QRDBText4"},
          {"QRDBText5"},
          {"QRDBText8"},
          {"QRDBText6"},
          {"QRDBText7"}}},
        {"QRBand10",
         "QRBand7",
         {{"QRLabel4"},
          {"QRLabel6"},
          {"QRLabel37"},
          {"QRLabel5"},
          {"QRLabel7"},
          {"QRLabel8"},
          {"QRLabel36", "QRLabel13"},
          {"QRLabel9"},
          {"QRLabel16"}},
         {{"QRDBText9"},
          {"QRDBText11", "QRDBText20", "QRDBText21"},
          {"QRDBText16"},
          {"QRDBText10", "QRDBText18", "QRDBText19"},
          {"QRDBText12"},
          {"QRDBText13"},
          {"QRDBText15"},
          {"QRDBText14"},
          {"QRDBText17"}}},
    };
    return plan;
  }());
  return &compiled;
}

}  // namespace bp::reports
