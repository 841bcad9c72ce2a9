// The statement's fill: captions from the control lines and the header record,
// the record tables and their bindings, and the release of the tables.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/test_tools.h"
#include "data/failure.h"
#include "pdf/pdf_passes.h"
#include "statement_fixture.h"

namespace bp::doctest {
namespace {

struct DateCase {
  const char* start;
  const char* end;
  const char* period;   // LabDate
  const char* closing;  // LabDate1
};

class StatementDates : public StatementTest, public ::testing::WithParamInterface<DateCase> {};

TEST_P(StatementDates, PeriodAndClosingDateKeepTheirRightEdges) {
  const DateCase& c = GetParam();
  const engine::PageStore store = prepare(withHeader(holdings(1)), c.start, c.end);
  ASSERT_FALSE(store.pages.empty());
  const engine::Page& page = store.pages[0];
  const engine::Item* period = named(page, "LabDate");
  const engine::Item* closing = named(page, "LabDate1");
  ASSERT_TRUE(period && closing);
  EXPECT_EQ(shown(period), c.period);
  EXPECT_EQ(shown(closing), c.closing);
  EXPECT_NEAR(period->x + period->w, 773, 0.01);
  EXPECT_NEAR(closing->x + closing->w, 773, 0.01);
  EXPECT_NEAR(doc.LabDate->left + doc.LabDate->width, 773, 0.01);
  EXPECT_LT(period->x, 604);  // grown from its design width of 169 px
}

INSTANTIATE_TEST_SUITE_P(Periods, StatementDates,
                         ::testing::Values(DateCase{"20080401", "20080630", "起止日期：2008年04月01日至2008年06月30日",
                                                    "截止日期：2008年06月30日"},
                                           DateCase{"20071231", "20080101", "起止日期：2007年12月31日至2008年01月01日",
                                                    "截止日期：2008年01月01日"},
                                           DateCase{"2008", "200806301", "起止日期：2008年月日至2008年06月30日",
                                                    "截止日期：2008年06月30日"}));

struct HeaderCase {
  const char* what;
  int fields;  // fields of the header record
};

class StatementHeader : public StatementTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(StatementHeader, FillsInvestorAccountAndMailingBlock) {
  const std::vector<std::string> records{record('1', GetParam().fields,
                                                {{4, "张三丰"},
                                                 {5, "北京市 海淀区  中关村大街1号"},
                                                 {6, "100 080"},
                                                 {7, "张三"},
                                                 {39, "ZL0000123456"},
                                                 {40, "Zhang San"},
                                                 {41, "110101199001011234"}}),
                                         holding(1)};
  const engine::Page page = prepare(records).pages.at(0);
  EXPECT_EQ(shown(named(page, "LabCustName")), "张三");
  EXPECT_EQ(shown(named(page, "LabFundAcco")), "ZL0000123456");
  EXPECT_EQ(shown(named(page, "LabZipCode")), "100 080");
  EXPECT_EQ(shown(named(page, "LabAddress1")), "北京市海淀区中关村大街1号");
  EXPECT_EQ(shown(named(page, "LabAddress2")), "");
  EXPECT_EQ(shown(named(page, "LabSJRName1")), "张三丰  收");
  // One address line: the recipient follows it directly.
  const engine::Item* address = named(page, "LabAddress1");
  const engine::Item* recipient = named(page, "LabSJRName1");
  ASSERT_TRUE(address && recipient);
  EXPECT_DOUBLE_EQ(recipient->y - address->y, 18);
}

INSTANTIATE_TEST_SUITE_P(Lengths, StatementHeader,
                         ::testing::Values(HeaderCase{"full", 41}, HeaderCase{"account last", 39}),
                         [](const auto& info) {
                           return std::string(info.param.fields == 41 ? "Full" : "AccountLast");
                         });

// Labels the header record fills: without it they print nothing, never the
// names they carry in the template.
const char* const kHeaderLabels[] = {"LabCustName", "LabFundAcco", "LabZipCode",  "LabAddress1",
                                     "LabAddress2", "LabAddress3", "LabSJRName1", "LabSJRName2"};

struct MissingHeaderCase {
  const char* what;
  std::vector<std::string> records;
};

class StatementWithoutHeader : public StatementTest, public ::testing::WithParamInterface<MissingHeaderCase> {};

TEST_P(StatementWithoutHeader, PrintsNoPlaceholder) {
  const engine::PageStore store = prepare(GetParam().records);
  ASSERT_FALSE(store.pages.empty());
  for (const char* label : kHeaderLabels) EXPECT_EQ(shown(named(store.pages[0], label)), "") << label;
  for (const engine::Page& page : store.pages)
    for (const engine::Item& item : page.items) EXPECT_NE(utf8(item.text), item.name) << item.name;
  // The rest of the statement is there.
  EXPECT_EQ(placements(store, "QRBand4").size(), 2u);
  EXPECT_EQ(placements(store, "GroupFooterBand1").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Files, StatementWithoutHeader,
    ::testing::Values(MissingHeaderCase{"NoHeaderRecord", {holding(1), holding(2), transaction(1)}},
                      // Three fields: none the statement reads.
                      MissingHeaderCase{"ShortHeader", {record('1', 3, {{2, "x"}, {3, "y"}}), holding(1), holding(2)}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(StatementTest, ShortHeaderFillsWhatItDelivers) {
  const engine::Page page = prepare({record('1', 6, {{4, "李四"}, {5, "上海市"}, {6, "200120"}})}).pages.at(0);
  EXPECT_EQ(shown(named(page, "LabSJRName1")), "李四  收");
  EXPECT_EQ(shown(named(page, "LabAddress1")), "上海市");
  EXPECT_EQ(shown(named(page, "LabZipCode")), "");
  EXPECT_EQ(shown(named(page, "LabCustName")), "");
}

TEST_F(StatementTest, SecondHeaderAndUnknownRecordTypesPrintNothing) {
  const engine::PageStore store = prepare({statementHeader("王五"), holding(1), statementHeader("赵六"),
                                           record('4', 30, {{3, "记录四"}, {11, "记录四"}}), transaction(1),
                                           record('9', 30, {{3, "记录九"}}), " " + holding(7), "", holding(2)});
  EXPECT_EQ(shown(named(store.pages.at(0), "LabCustName")), "王五");
  ASSERT_EQ(doc.mdtTemp2->rowCount(), 2);
  ASSERT_EQ(doc.mdtTemp3->rowCount(), 1);
  EXPECT_EQ(doc.HeaderIndex, 4);
  for (const engine::Page& page : store.pages)
    for (const engine::Item& item : page.items) {
      const std::string text = utf8(item.text);
      EXPECT_EQ(text.find("赵六"), std::string::npos);
      EXPECT_EQ(text.find("记录"), std::string::npos);
      EXPECT_EQ(text.find("澄岳基金7"), std::string::npos);
    }
}

// The texts a band prints in each of its placements, for one element.
std::vector<std::string> column(const engine::PageStore& store, const std::string& band, const std::string& element) {
  std::vector<std::string> out;
  for (const engine::Page& page : store.pages)
    for (const engine::PlacedBand& b : page.bands)
      if (b.name == band) out.push_back(shown(named(itemsOf(page, b), element)));
  return out;
}

TEST_F(StatementTest, InterleavedRecordsKeepFileOrderInTheirOwnTables) {
  const engine::PageStore store =
      prepare({transaction(3), holding(2), statementHeader(), transaction(1), holding(9), transaction(2), holding(5)});
  EXPECT_EQ(column(store, "QRBand4", "QRDBText2"), (std::vector<std::string>{"澄岳基金2", "澄岳基金9", "澄岳基金5"}));
  EXPECT_EQ(column(store, "QRBand7", "QRDBText11"), (std::vector<std::string>{"成长3", "成长1", "成长2"}));
  EXPECT_EQ(shown(named(store.pages.at(0), "LabCustName")), "张三");
}

struct Binding {
  const char* band;
  const char* element;
  const char* text;  // what record 4 of the fixture shows there
};

TEST_F(StatementTest, EveryDataTextShowsItsColumn) {
  const Binding bindings[] = {
      {"QRBand4", "QRDBText2", "澄岳基金4"},  {"QRBand4", "QRDBText3", "004"},     {"QRBand4", "QRDBText1", "直销4"},
      {"QRBand4", "QRDBText4", "4000.00"},    {"QRBand4", "QRDBText5", "1.4"},     {"QRBand4", "QRDBText8", "4100.00"},
      {"QRBand4", "QRDBText6", "红利再投资"}, {"QRBand4", "QRDBText7", "人民币"},  {"QRBand7", "QRDBText9", "20080504"},
      {"QRBand7", "QRDBText11", "成长4"},     {"QRBand7", "QRDBText16", "银行4"},  {"QRBand7", "QRDBText10", "申购"},
      {"QRBand7", "QRDBText12", "40.00"},     {"QRBand7", "QRDBText13", "400.00"}, {"QRBand7", "QRDBText15", "1.04"},
      {"QRBand7", "QRDBText14", "0.4"},       {"QRBand7", "QRDBText17", "人民币"},
  };
  const engine::PageStore store = prepare(withHeader({holding(4)}, {transaction(4)}));
  for (const Binding& b : bindings) {
    const std::vector<std::string> texts = column(store, b.band, b.element);
    ASSERT_EQ(texts.size(), 1u) << b.element;
    EXPECT_EQ(texts[0], b.text) << b.element;
  }
  // Each two-row cell's three texts read the same column.
  for (const char* e : {"QRDBText11", "QRDBText20", "QRDBText21"}) EXPECT_EQ(doc.element(e)->column, "c_col11");
  for (const char* e : {"QRDBText10", "QRDBText18", "QRDBText19"}) EXPECT_EQ(doc.element(e)->column, "c_col9");
}

TEST_F(StatementTest, PageCountLabelReadsZeroThenTheCount) {
  const engine::PageStore first = prepare(withHeader(holdings(3), transactions(12)));
  for (const engine::Page& page : first.pages) EXPECT_EQ(shown(named(page, "labPageCount")), "0");

  doc.TotalPages = static_cast<int>(first.pages.size());
  const engine::PageStore second = engine::previewPass(doc);
  ASSERT_EQ(second.pages.size(), first.pages.size());
  for (const engine::Page& page : second.pages) {
    EXPECT_EQ(shown(named(page, "labPageCount")), std::to_string(first.pages.size()));
    EXPECT_EQ(shown(named(page, "QRSysData1")), std::to_string(page.number));
  }
}

TEST_F(StatementTest, TablesAreReleasedWithTheirBindings) {
  prepare(withHeader(holdings(2), transactions(2)));
  ASSERT_TRUE(doc.mdtTemp2 && doc.mdtTemp3);
  EXPECT_EQ(doc.QRBand4->table, doc.mdtTemp2.get());
  EXPECT_EQ(doc.QRBand7->table, doc.mdtTemp3.get());
  EXPECT_EQ(doc.QRDBText21->table, doc.mdtTemp3.get());

  doc.QuickRepAfterPrint();
  EXPECT_FALSE(doc.mdtTemp2);
  EXPECT_FALSE(doc.mdtTemp3);
  for (engine::Band* band : {doc.QRBand4, doc.QRBand7}) {
    EXPECT_EQ(band->table, nullptr);
    for (const auto& element : band->elements()) EXPECT_EQ(element->table, nullptr) << element->name();
  }

  // The next pass builds and binds its own tables again.
  const engine::PageStore again = engine::previewPass(doc);
  EXPECT_EQ(column(again, "QRBand4", "QRDBText2"), (std::vector<std::string>{"澄岳基金1", "澄岳基金2"}));
}

TEST_F(StatementTest, APassToThePrinterReleasesTheTables) {
  const std::filesystem::path pdf = std::filesystem::temp_directory_path() /
                                    ("statement-release-" + std::to_string(::getpid()) + ".pdf");
  job.prepare(doc, billFile("1", "20080401", "20080630", withHeader(holdings(2))));
  const engine::PageStore store = pdf::pdfPass(doc, pdf.string());
  test::expectSoundPdf(pdf.string());
  std::error_code ignored;
  const bool written = std::filesystem::file_size(pdf, ignored) > 0;
  std::filesystem::remove(pdf, ignored);
  EXPECT_TRUE(written);
  EXPECT_EQ(store.pages.size(), 1u);
  EXPECT_FALSE(doc.mdtTemp2);
  EXPECT_EQ(doc.QRBand4->table, nullptr);
}

TEST_F(StatementTest, ARecordOfMoreThanFortyFieldsEndsThePassWithoutDanglingBindings) {
  prepare(withHeader(holdings(1)));  // a pass that leaves tables bound
  job.prepare(doc, billFile("1", "20080401", "20080630", withHeader({holding(1), record('3', 41, {})})));
  try {
    engine::preparePass(doc);
    FAIL() << "the pass went through";
  } catch (const data::Failure& failure) {
    EXPECT_STREQ(failure.what(), "mdtTemp3: Field 'c_col41' not found");
  }
  EXPECT_EQ(doc.QRBand4->table, nullptr);
  EXPECT_EQ(doc.QRDBText2->table, nullptr);
}

}  // namespace
}  // namespace bp::doctest
