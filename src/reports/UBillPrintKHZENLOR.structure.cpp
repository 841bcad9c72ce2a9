// How the confirmation reads: mailing block, the change-of-address coupon,
// heading, the particulars (each caption with its value), the transactions
// table, the notes, the issuer's address line.
#include "reports/UBillPrintKHZENLOR.h"

namespace bp::reports {

using namespace tagging;

const CompiledPlan* TFrmBillPrintKHZENLOR::structure() const {
  static const CompiledPlan compiled([] {
    Plan plan;
    plan.title = "QRLabel27";
    Part address = paragraph({"QRLabel5"});
    address.lastPageOnly = true;
    plan.bands = {
        {"QRBand3",
         {division({paragraph({"LabZipCode"}), paragraph({"LabAddress1", "LabAddress2", "LabAddress3"}),
                    paragraph({"LabSJRName1", "LabSJRName2"})}),
          division({paragraph({"QRLabel13"}), paragraph({"QRLabel14"}), paragraph({"QRLabel11"}),
                    paragraph({"QRLabel12"}), paragraph({"QRLabel1"}), paragraph({"QRLabel15"}),
                    paragraph({"QRLabel16"})}),
          paragraph({"QRLabel17", "QRLabel18"}), heading({"QRLabel27"}), paragraph({"TestFundAcco", "LabFundAcco"}),
          paragraph({"QRLabel7", "LabIdType"}), paragraph({"TestCustName", "LabCustName"}),
          paragraph({"QRLabel9", "LabId"}), paragraph({"QRLabel3", "LabCustType"}),
          paragraph({"QRLabel19", "LabPhone"}), paragraph({"QRLabel4", "LabOpenDate"}),
          paragraph({"QRLabel20", "LabAgency"})},
         {}},
        {"QRBand2", {sectionHeading({"QRLabel2"}), paragraph({"LabDate"})}, {}},
        {"QRBand8",
         {sectionHeading({"QRLabel23"}), list({{"QRLabel32", "QRLabel34", "QRLabel33"}, {"QRLabel35", "QRLabel39"}})},
         {}},
        {"QRBand9", {address}, {"QRLabel44", "QRSysData1", "QRLabel45", "labPageCount", "QRLabel41"}},
    };
    plan.tables = {
        {"QRBand2",
         "QRBand7",
         {{"QRLabel24"},
          {"QRLabel25"},
          {"QRLabel29"},
          {"QRLabel31"},
          {"QRLabel26"},
          {"QRLabel28"},
          {"QRLabel36"},
          {"QRLabel37"},
          {"QRLabel6"}},
         {{"QRDBText9"},
          {"QRDBText10", "QRDBText4", "QRDBText5"},
          {"QRDBText11", "QRDBText2", "QRDBText3"},
          {"QRDBText12"},
          {"QRDBText13"},
          {"QRDBText14"},
          {"QRDBText15"},
          {"QRDBText16"},
          {"QRDBText1"}}},
    };
    return plan;
  }());
  return &compiled;
}

}  // namespace bp::reports
