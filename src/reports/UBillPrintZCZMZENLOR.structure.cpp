// How the certificate reads: logo, the heading and its English title, the
// salutations and the certifying paragraph in each language, the holdings
// table (bilingual headings), the declarations, the seal.
#include "reports/UBillPrintZCZMZENLOR.h"
#include "reports/pictures.h"

namespace bp::reports {

using namespace tagging;

const CompiledPlan* TFrmBillPrintZCZMZENLOR::structure() const {
  static const CompiledPlan compiled([] {
    constexpr const char* english = "en-US";
    Plan plan;
    plan.title = "QRLabel27";
    Part paragraphs = paragraph({"QRRichText1"});
    paragraphs.paragraphLangs = {"", english};
    plan.bands = {
        {"QRBand2",
         {figure("QRImage1", pictures::kLogoText), heading({"QRLabel27"}), paragraph({"QRLabel3"}, english),
          paragraph({"LabCustName"}), paragraph({"QRLabel18"}, english), paragraphs},
         {}},
        {"QRBand5",
         {sectionHeading({"QRLabel1", "QRLabel11"}),
          list({{"QRLabel8"}, {"QRLabel9"}, {"QRLabel10"}, {"QRLabel12"}, {"QRLabel13"}})},
         {}},
        {"QRBand9",
         {figure("QRImage2", pictures::kCertificateSealText, true)},
         {"QRLabel19", "qrsysdt1", "QRLabel15", "QRLabel21", "QRLabel41"}},
    };
    plan.tables = {
        {"QRBand3",
         "QRBand4",
         {{"QRLabel20", {"QRLabel4", english}},
          {"QRLabel22", {"QRLabel5", english}},
          {"QRLabel23", {"QRLabel6", english}},
          {"QRLabel26", {"QRLabel7", english}},
          {"QRLabel16", {"QRLabel17", english}}},
         {{"QRDBText2"}, {"QRDBText4"}, {"QRDBText5"}, {"QRDBText8"}, {"QRDBText1"}}},
    };
    return plan;
  }());
  return &compiled;
}

}  // namespace bp::reports
