// The confirmation's fill, without layout: captions from the control lines and
// the header record, the masked identity number, the transaction table with
// its bindings, the hide-transactions rule and the release of the table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "confirmation_fixture.h"
#include "data/failure.h"
#include "text/measure.h"

namespace bp::doctest {
namespace {

struct PeriodCase {
  const char* start;
  const char* end;
  const char* caption;
};

class ConfirmationPeriod : public ConfirmationTest, public ::testing::WithParamInterface<PeriodCase> {};

TEST_P(ConfirmationPeriod, LabDateShowsDashedDates) {
  fill(afterHeader({}), GetParam().start, GetParam().end);
  EXPECT_EQ(caption(doc.LabDate), GetParam().caption);
  // Auto-size from a fixed left edge.
  EXPECT_DOUBLE_EQ(doc.LabDate->left, 471);
  EXPECT_NEAR(doc.LabDate->width, text::textWidth(doc.LabDate->font, gb(GetParam().caption)) + 1, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Dates, ConfirmationPeriod,
                         ::testing::Values(PeriodCase{"20080401", "20080630", "起止日期：2008-04-01至2008-06-30"},
                                           PeriodCase{"20071231", "200801019", "起止日期：2007-12-31至2008-01-01"},
                                           PeriodCase{"2008", "", "起止日期：2008--至--"}));

struct LabelCase {
  const char* label;
  const char* text;
};

TEST_F(ConfirmationTest, HeaderFieldsFillTheParticularsAndTheMailingBlock) {
  fill(afterHeader({confirmationRow(1)}));
  const LabelCase expected[] = {
      {"LabFundAcco", "ZL0000123456"},
      {"LabIdType", "身份证"},
      {"LabCustName", "张三"},
      {"LabId", "110101199001******"},
      {"LabCustType", "个人"},
      {"LabPhone", "010-66668888"},
      {"LabOpenDate", "2008-04-15"},
      {"LabAgency", "澄岳直销中心"},
      {"LabZipCode", "100080"},
      {"LabAddress1", "北京市海淀区中关村大街1号"},
      {"LabAddress2", ""},
      {"LabSJRName1", "张三丰  收"},
      {"LabSJRName2", ""},
  };
  for (const LabelCase& c : expected) EXPECT_EQ(caption(doc.element(c.label)), c.text) << c.label;
  // One address line: the recipient follows it directly.
  EXPECT_DOUBLE_EQ(doc.LabSJRName1->top, 66);
  EXPECT_DOUBLE_EQ(doc.LabSJRName2->top, 84);
}

struct LengthCase {
  int fields;          // fields of the header record
  const char* phone;   // field 15
  const char* opened;  // field 27
};

class ConfirmationHeaderLength : public ConfirmationTest, public ::testing::WithParamInterface<LengthCase> {};

// A field is shown only when at least one more field follows it.
TEST_P(ConfirmationHeaderLength, LastFieldIsNeverShown) {
  fill({confirmationHeader(GetParam().fields), confirmationRow(1)});
  EXPECT_EQ(caption(doc.LabPhone), GetParam().phone);
  EXPECT_EQ(caption(doc.LabOpenDate), GetParam().opened);
  EXPECT_EQ(caption(doc.LabCustName), "张三");
}

INSTANTIATE_TEST_SUITE_P(Fields, ConfirmationHeaderLength,
                         ::testing::Values(LengthCase{41, "010-66668888", "2008-04-15"},
                                           LengthCase{28, "010-66668888", "2008-04-15"},
                                           LengthCase{27, "010-66668888", ""}, LengthCase{26, "010-66668888", ""},
                                           LengthCase{16, "010-66668888", ""}, LengthCase{15, "", ""}),
                         [](const auto& info) { return std::to_string(info.param.fields) + "Fields"; });

TEST_F(ConfirmationTest, OpeningDateIsRewrittenAsDashedDate) {
  struct Case {
    const char* field;
    const char* shown;
  };
  for (const Case& c :
       {Case{"20080415", "2008-04-15"}, Case{"2008ab30", "2008-ab-30"}, Case{"200804", "2008-04-"}, Case{"", "--"}}) {
    fill({confirmationHeader(41, {{27, c.field}})});
    EXPECT_EQ(caption(doc.LabOpenDate), c.shown) << c.field;
  }
}

const char* const kHeaderLabels[] = {"LabZipCode",  "LabAddress1", "LabAddress2", "LabAddress3", "LabSJRName1",
                                     "LabSJRName2", "LabFundAcco", "LabIdType",   "LabCustName", "LabId",
                                     "LabCustType", "LabPhone",    "LabOpenDate", "LabAgency"};

struct MissingHeaderCase {
  const char* what;
  std::vector<std::string> records;
};

class ConfirmationWithoutHeader : public ConfirmationTest, public ::testing::WithParamInterface<MissingHeaderCase> {};

// Labels the header record would fill stay empty: never the template's names.
TEST_P(ConfirmationWithoutHeader, LeavesHeaderLabelsEmpty) {
  fill(GetParam().records);
  for (const char* label : kHeaderLabels) EXPECT_EQ(caption(doc.element(label)), "") << label;
  EXPECT_EQ(doc.mdtTemp3->rowCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ConfirmationWithoutHeader,
    ::testing::Values(MissingHeaderCase{"NoHeaderRecord", {confirmationRow(1)}},
                      MissingHeaderCase{"ThreeFields", {record('1', 3, {{2, "x"}}), confirmationRow(1)}},
                      // The file quotes with a different character: the header split finds no field.
                      MissingHeaderCase{"OtherQuote", {"'1','a','b','c','d','e','f','g'", confirmationRow(1)}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(ConfirmationTest, HeaderLabelsDoNotKeepAnEarlierFilesValues) {
  fill(afterHeader({confirmationRow(1)}));
  ASSERT_EQ(caption(doc.LabCustName), "张三");
  fill({record('1', 8, {{4, "李四"}, {7, "李四"}})});
  EXPECT_EQ(caption(doc.LabCustName), "李四");
  EXPECT_EQ(caption(doc.LabSJRName1), "李四  收");
  for (const char* label : {"LabZipCode", "LabAddress1", "LabFundAcco", "LabId", "LabPhone", "LabOpenDate"})
    EXPECT_EQ(caption(doc.element(label)), "") << label;
}

TEST_F(ConfirmationTest, OnlyTheFirstHeaderRecordCounts) {
  fill({confirmationRow(1), confirmationHeader(41, {{7, "王五"}}), confirmationHeader(41, {{7, "赵六"}}),
        confirmationRow(2)});
  EXPECT_EQ(doc.HeaderIndex, 5);
  EXPECT_EQ(caption(doc.LabCustName), "王五");
}

struct MaskCase {
  const char* what;
  std::string id;      // GB2312 bytes
  std::string masked;  // GB2312 bytes
};

class MaskedIdNumber : public ::testing::TestWithParam<MaskCase> {};

TEST_P(MaskedIdNumber, HidesTheLastSixCharacters) {
  EXPECT_EQ(reports::maskIdNumber(GetParam().id), GetParam().masked);
}

INSTANTIATE_TEST_SUITE_P(
    Ids, MaskedIdNumber,
    ::testing::Values(MaskCase{"IdCard", "110101199001011234", "110101199001******"},
                      MaskCase{"WithLetter", "11010119900101123X", "110101199001******"},
                      MaskCase{"SevenChars", "A123456", "A******"}, MaskCase{"SixChars", "123456", "******"},
                      MaskCase{"Short", "12", "**"}, MaskCase{"Empty", "", ""},
                      MaskCase{"ChineseInFront", gb("京A12345678"), gb("京A12") + "******"},
                      MaskCase{"ChineseInTheLastSix", gb("护照号码第一二三"), gb("护照") + "******"},
                      MaskCase{"SixWithChinese", gb("一二345六"), "******"},
                      MaskCase{"FourByteCharacter", gb("AB㐀123456"), gb("AB㐀") + "******"},
                      MaskCase{"TrailingLeadByte", "1234567\xB1", "12******"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(ConfirmationTest, IdNumberIsPrintedMasked) {
  fill({confirmationHeader(41, {{14, "护照E1234567"}})});
  EXPECT_EQ(caption(doc.LabId), "护照E1******");
}

TEST_F(ConfirmationTest, TransactionRowsFillTheTableInFileOrder) {
  fill({confirmationRow(3), confirmationHeader(), record('2', 27, {{3, "持有"}}), confirmationRow(1),
        record('9', 30, {{11, "类型九"}}), " " + confirmationRow(7), "", confirmationRow(2)});
  ASSERT_TRUE(doc.mdtTemp3);
  EXPECT_EQ(doc.mdtTemp3->name(), "mdtTemp3");
  ASSERT_EQ(doc.mdtTemp3->rowCount(), 3);
  const char* const dates[] = {"20080503", "20080501", "20080502"};
  for (int row = 0; row < 3; ++row) EXPECT_EQ(doc.mdtTemp3->cell(row, 7), dates[row]);
  EXPECT_EQ(utf8(doc.mdtTemp3->cell(0, 11)), "成长3");
  EXPECT_EQ(utf8(doc.mdtTemp3->cell(2, 29)), "人民币");
}

TEST_F(ConfirmationTest, FortyFirstFieldFailsThePassWithoutStaleBindings) {
  fill(afterHeader({confirmationRow(1)}));
  ASSERT_EQ(doc.QRBand7->table, doc.mdtTemp3.get());
  job.prepare(doc, billFile("0", "20080401", "20080630", afterHeader({record('3', 40, {}), record('3', 41, {})})));
  try {
    doc.QuickRepBeforePrint();
    ADD_FAILURE() << "a transaction record of 41 fields was accepted";
  } catch (const data::Failure& failure) {
    EXPECT_STREQ(failure.what(), "mdtTemp3: Field 'c_col41' not found");
  }
  // The earlier table is gone and nothing points at it.
  EXPECT_EQ(doc.QRBand7->table, nullptr);
  for (const char* name : {"QRDBText9", "QRDBText11", "QRDBText1"}) EXPECT_EQ(doc.element(name)->table, nullptr);
}

TEST_F(ConfirmationTest, DataTextsAreBoundToTheirColumns) {
  fill(afterHeader({confirmationRow(1)}));
  const LabelCase bindings[] = {
      {"QRDBText9", "c_col7"},   {"QRDBText10", "c_col9"},  {"QRDBText4", "c_col9"},   {"QRDBText5", "c_col9"},
      {"QRDBText11", "c_col11"}, {"QRDBText2", "c_col11"},  {"QRDBText3", "c_col11"},  {"QRDBText12", "c_col5"},
      {"QRDBText13", "c_col16"}, {"QRDBText14", "c_col15"}, {"QRDBText15", "c_col14"}, {"QRDBText16", "c_col17"},
      {"QRDBText1", "c_col29"},
  };
  for (const LabelCase& b : bindings) {
    const engine::Element* text = doc.element(b.label);
    ASSERT_TRUE(text) << b.label;
    EXPECT_EQ(text->kind(), engine::ElementKind::DataText) << b.label;
    EXPECT_EQ(text->column, b.text) << b.label;
    EXPECT_EQ(text->table, doc.mdtTemp3.get()) << b.label;
  }
  EXPECT_EQ(doc.QRBand7->table, doc.mdtTemp3.get());
}

TEST_F(ConfirmationTest, EachPassBuildsItsOwnTableAndAfterPrintReleasesIt) {
  fill(afterHeader(confirmationRows(2)));
  ASSERT_TRUE(doc.mdtTemp3);
  const data::RecordTable* first = doc.mdtTemp3.get();
  EXPECT_EQ(first->rowCount(), 2);
  doc.QuickRepBeforePrint();
  ASSERT_TRUE(doc.mdtTemp3);
  EXPECT_EQ(doc.mdtTemp3->rowCount(), 2);
  EXPECT_EQ(doc.QRBand7->table, doc.mdtTemp3.get());

  doc.QuickRepAfterPrint();
  EXPECT_FALSE(doc.mdtTemp3);
  EXPECT_EQ(doc.QRBand7->table, nullptr);
  for (const char* name : {"QRDBText9", "QRDBText11", "QRDBText1"}) EXPECT_EQ(doc.element(name)->table, nullptr);
}

TEST_F(ConfirmationTest, HideTransactionsRuleFollowsEachPassesTable) {
  struct Step {
    int rows;
    double rule;
    int heading, row;
  };
  // The document keeps its state between passes: a pass with rows restores
  // what a pass without rows took away.
  for (const Step& s : {Step{0, 0, 0, 0}, Step{1, 681, 84, 29}, Step{0, 0, 0, 0}, Step{3, 681, 84, 29}}) {
    fill(afterHeader(confirmationRows(s.rows)));
    EXPECT_DOUBLE_EQ(doc.line2->width, s.rule) << s.rows;
    EXPECT_EQ(doc.QRBand2->height, s.heading) << s.rows;
    EXPECT_EQ(doc.QRBand7->height, s.row) << s.rows;
    EXPECT_EQ(doc.QRBand8->height, 126);
  }
}

TEST_F(ConfirmationTest, SetsTheRowBreakersWidths) {
  // A statement printed before leaves the fund-name breaker at 146.
  job.breakers.mmoFundName.setWidth(146);
  job.breakers.mmoBusinName.setWidth(50);
  fill(afterHeader({confirmationRow(1)}));
  EXPECT_EQ(job.breakers.mmoBusinName.width(), 84);
  EXPECT_EQ(job.breakers.mmoFundName.width(), 110);
  EXPECT_EQ(job.breakers.MemoText.width(), 252);
}

TEST_F(ConfirmationTest, PageCountLabelShowsTotalPages) {
  for (int total : {0, 1, 12}) {
    doc.TotalPages = total;
    fill(afterHeader({}));
    EXPECT_EQ(caption(doc.labPageCount), std::to_string(total));
  }
}

}  // namespace
}  // namespace bp::doctest
