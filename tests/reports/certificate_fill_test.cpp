// The certificate's fill: salutations and certifying paragraph from the header
// record and the end date, the holdings table and its bindings, failures, and
// the release of the table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "certificate_fixture.h"
#include "data/failure.h"

namespace bp::doctest::cert {
namespace {

// The paragraph as it should read, halves in UTF-8, from the values it quotes.
struct Quoted {
  std::string chineseDate, dashedDate, name, idNumber, account, englishName;
};
std::vector<std::string> paragraph(const Quoted& q) {
  return {"　　兹证明截至" + q.chineseDate + q.name + "女士/先生（证件号码" + q.idNumber +
              "）持有的澄岳基金管理有限公司基金账户（账户号" + q.account + "）余额情况如下：",
          "　　This is to certify that on " + q.dashedDate + ", the balance of the fund account (Account No. " +
              q.account + ") held by Mr./Mrs. " + q.englishName + "(ID: " + q.idNumber +
              ") at Zenlor Asset Management Co., Ltd. Is as follows:"};
}

std::vector<std::string> utf8Lines(const std::vector<std::string>& gbLines) {
  std::vector<std::string> out;
  for (const std::string& l : gbLines) out.push_back(utf8(l));
  return out;
}

class CertificateFill : public CertificateTest {
 protected:
  void fill(const std::vector<std::string>& records, const std::string& end = "20080630") {
    load(records, end);
    doc.QuickRepBeforePrint();
  }
  std::string caption(const engine::Element* e) { return utf8(e->caption()); }
};

TEST_F(CertificateFill, FullHeaderFillsSalutationsAndParagraph) {
  fill(withHeader(holdings(2)));
  EXPECT_EQ(caption(doc.LabCustName), "致：李四 女士/先生：");
  EXPECT_EQ(caption(doc.QRLabel18), "To: Mr./Mrs. Li Si ");
  // Written out once in full: the two halves, each indented by two ideographic spaces.
  EXPECT_EQ(utf8Lines(doc.QRRichText1->paragraphs()),
            (std::vector<std::string>{
                "　　兹证明截至2008年6月30日李四女士/先生（证件号码310101198502023456）持有的澄岳基金管理有限公司"
                "基金账户（账户号ZL0000654321）余额情况如下：",
                "　　This is to certify that on 2008-6-30, the balance of the fund account (Account No. "
                "ZL0000654321) held by Mr./Mrs. Li Si(ID: 310101198502023456) at Zenlor Asset Management Co., "
                "Ltd. Is as follows:"}));
  EXPECT_EQ(doc.HeaderIndex, 4);
}

struct HeaderCase {
  const char* what;
  std::vector<std::string> records;
  Quoted quoted;  // the values the fill should have taken (dates fixed below)
};

class CertificateHeader : public CertificateFill, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(CertificateHeader, TakesOnlyTheFieldsItsRulesAllow) {
  const HeaderCase& c = GetParam();
  fill(c.records);
  Quoted q = c.quoted;
  q.chineseDate = "2008年6月30日";
  q.dashedDate = "2008-6-30";
  EXPECT_EQ(caption(doc.LabCustName), "致：" + q.name + " 女士/先生：");
  EXPECT_EQ(caption(doc.QRLabel18), "To: Mr./Mrs. " + q.englishName + " ");
  EXPECT_EQ(utf8Lines(doc.QRRichText1->paragraphs()), paragraph(q));
}

INSTANTIATE_TEST_SUITE_P(
    Fields, CertificateHeader,
    ::testing::Values(
        // 41 fields: the identity number comes as the last field.
        HeaderCase{"Fields41", {header(41), holding(1)}, {"", "", kName, kIdNumber, kAccount, kEnglishName}},
        // 42 fields: field 41 comes from an ordinary cut and is not taken.
        HeaderCase{"Fields42", {header(42)}, {"", "", kName, "", kAccount, kEnglishName}},
        // 40 fields: field 40 is the last one and is not taken; there is no 41.
        HeaderCase{"Fields40", {header(40)}, {"", "", kName, "", kAccount, ""}},
        // 39 fields: the account number is the last field and is not taken.
        HeaderCase{"Fields39", {header(39)}, {"", "", kName, "", "", ""}},
        // No header record: line 0 is split and yields nothing.
        HeaderCase{"NoHeader", {holding(1), holding(2)}, {"", "", "", "", "", ""}},
        // The header is the first type-1 line after the control lines.
        HeaderCase{"FirstHeaderLineCounts",
                   {holding(1), header(41, "王五", "Wang Wu"), header(41)},
                   {"", "", "王五", kIdNumber, kAccount, "Wang Wu"}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(CertificateFill, NoHeaderLeavesEmptyPlacesBehind) {
  fill(holdings(1));
  EXPECT_EQ(caption(doc.LabCustName), "致： 女士/先生：");
  EXPECT_EQ(caption(doc.QRLabel18), "To: Mr./Mrs.  ");
  EXPECT_EQ(doc.HeaderIndex, 0);
}

TEST_F(CertificateFill, ValuesAreInsertedVerbatim) {
  // Percent signs and format directives in the data stay as they are.
  fill({header(41, "百分%s之%d", "100% %s Li"), holding(1)});
  EXPECT_EQ(caption(doc.LabCustName), "致：百分%s之%d 女士/先生：");
  EXPECT_EQ(caption(doc.QRLabel18), "To: Mr./Mrs. 100% %s Li ");
  EXPECT_EQ(utf8Lines(doc.QRRichText1->paragraphs()),
            paragraph({"2008年6月30日", "2008-6-30", "百分%s之%d", kIdNumber, kAccount, "100% %s Li"}));
}

struct DateCase {
  const char* end;
  const char* chinese;
  const char* dashed;
};

class CertificateDate : public CertificateFill, public ::testing::WithParamInterface<DateCase> {};

TEST_P(CertificateDate, EndDateWithoutLeadingZeros) {
  fill(withHeader({}), GetParam().end);
  EXPECT_EQ(utf8Lines(doc.QRRichText1->paragraphs()),
            paragraph({GetParam().chinese, GetParam().dashed, kName, kIdNumber, kAccount, kEnglishName}));
}

INSTANTIATE_TEST_SUITE_P(Dates, CertificateDate,
                         ::testing::Values(DateCase{"20080630", "2008年6月30日", "2008-6-30"},
                                           DateCase{"20080101", "2008年1月1日", "2008-1-1"},
                                           DateCase{"20081231999", "2008年12月31日", "2008-12-31"}));

struct BadDateCase {
  const char* end;
  const char* message;
};

class CertificateBadDate : public CertificateTest, public ::testing::WithParamInterface<BadDateCase> {};

TEST_P(CertificateBadDate, FailsThePassBeforeAnyPage) {
  // A good pass first, so there is a table from before.
  ASSERT_EQ(prepare(withHeader(holdings(2))).pages.size(), 1u);
  const data::RecordTable* before = doc.mdtTemp2.get();

  load(withHeader(holdings(3)), GetParam().end);
  try {
    engine::preparePass(doc);
    FAIL() << "the pass went through";
  } catch (const data::Failure& f) {
    EXPECT_STREQ(f.what(), GetParam().message);
  }
  // The salutations were set before the date was converted.
  EXPECT_EQ(utf8(doc.LabCustName->caption()), "致：李四 女士/先生：");
  // The rows stay bound to a live table: the earlier pass's.
  EXPECT_EQ(doc.mdtTemp2.get(), before);
  EXPECT_EQ(doc.QRBand4->table, before);
  EXPECT_EQ(doc.QRDBText2->table, before);
}

INSTANTIATE_TEST_SUITE_P(Dates, CertificateBadDate,
                         ::testing::Values(BadDateCase{"2008ab30", "'ab' is not a valid integer value"},
                                           BadDateCase{"2008063a", "'3a' is not a valid integer value"},
                                           BadDateCase{"2008", "'' is not a valid integer value"}));

TEST_F(CertificateFill, HoldingsTableHoldsTheType2LinesInFileOrder) {
  fill({holding(1), header(41), "\"3\",\"x\"", holding(2), "\"9\",\"y\"", holding(3)});
  ASSERT_TRUE(doc.mdtTemp2);
  const data::RecordTable& t = *doc.mdtTemp2;
  EXPECT_EQ(t.name(), "mdtTemp2");
  ASSERT_EQ(t.rowCount(), 3);
  for (int row = 0; row < 3; ++row) {
    const std::string n = std::to_string(row + 1);
    EXPECT_EQ(utf8(t.cell(row, 3)), "澄岳成长" + n + "号");
    EXPECT_EQ(t.cell(row, 6), n + "0000.00");
    EXPECT_EQ(t.cell(row, 10), "1.0" + n + "00");
    EXPECT_EQ(t.cell(row, 12), n + "0100.50");
  }
}

TEST_F(CertificateFill, BindsTheRowBandAndItsFiveDataTexts) {
  fill(withHeader(holdings(1)));
  const data::RecordTable* t = doc.mdtTemp2.get();
  ASSERT_TRUE(t);
  EXPECT_EQ(doc.QRBand4->table, t);
  const std::pair<engine::Element*, const char*> bound[] = {{doc.QRDBText2, "c_col3"},
                                                            {doc.QRDBText4, "c_col6"},
                                                            {doc.QRDBText5, "c_col10"},
                                                            {doc.QRDBText8, "c_col12"},
                                                            {doc.QRDBText1, "c_col27"}};
  for (const auto& [element, column] : bound) {
    EXPECT_EQ(element->table, t) << element->name();
    EXPECT_EQ(element->column, column) << element->name();
  }
}

TEST_F(CertificateFill, EachPassBuildsANewTableAndAfterPrintReleasesIt) {
  fill(withHeader(holdings(2)));
  ASSERT_TRUE(doc.mdtTemp2);
  // A second fill over a changed line list sees the new lines only.
  fill(withHeader(holdings(5)));
  ASSERT_TRUE(doc.mdtTemp2);
  EXPECT_EQ(doc.mdtTemp2->rowCount(), 5);
  EXPECT_EQ(doc.QRBand4->table, doc.mdtTemp2.get());

  doc.QuickRepAfterPrint();
  EXPECT_FALSE(doc.mdtTemp2);
  EXPECT_EQ(doc.QRBand4->table, nullptr);
  EXPECT_EQ(doc.QRDBText8->table, nullptr);
}

TEST_F(CertificateFill, HoldingWithTooManyFieldsFailsWithTheTableName) {
  load(withHeader({holding(1), record('2', 41, {{3, "多"}})}));
  try {
    doc.QuickRepBeforePrint();
    FAIL() << "the fill went through";
  } catch (const data::Failure& f) {
    EXPECT_STREQ(f.what(), "mdtTemp2: Field 'c_col41' not found");
  }
}

TEST_F(CertificateFill, PageCountLabelIsTheLastStep) {
  fill(withHeader({}));
  EXPECT_EQ(doc.QRLabel21->caption(), "0");
  doc.TotalPages = 12;
  doc.QuickRepBeforePrint();
  EXPECT_EQ(doc.QRLabel21->caption(), "12");
}

}  // namespace
}  // namespace bp::doctest::cert
