// A job's first steps with its bill data file: the document of the file's
// kind, its inputs set from the file, its pages counted by the preparation
// pass, and whether line 1 asks for a preview.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/bill_file.h"
#include "data/failure.h"
#include "engine/passes.h"
#include "job/prepared_job.h"
#include "reports/UBillPrintDZDZENLOR.h"
#include "reports/UBillPrintKHZENLOR.h"
#include "reports/UBillPrintZCZMZENLOR.h"
#include "reports/statement_fixture.h"

namespace bp::job {
namespace {

// A bill data file of `kind` with line 1 `preview` and the records given.
data::BillFile billOf(const std::string& kind, const std::string& preview, const std::vector<std::string>& records) {
  std::string text = kind + "\r\n" + preview + "\r\n20080401\r\n20080630\r\n";
  for (const std::string& r : records) text += r + "\r\n";
  data::BillFile bill;
  bill.lines.loadFromBytes(text);
  return bill;
}

enum class Made { Confirmation, Statement, Certificate, None };

Made madeOf(const reports::Document* document) {
  if (!document) return Made::None;
  if (dynamic_cast<const reports::TFrmBillPrintKHZENLOR*>(document)) return Made::Confirmation;
  if (dynamic_cast<const reports::TFrmBillPrintDZDZENLOR*>(document)) return Made::Statement;
  if (dynamic_cast<const reports::TFrmBillPrintZCZMZENLOR*>(document)) return Made::Certificate;
  return Made::None;
}

TEST(PreparedJob, MakesTheDocumentOfTheFilesKindWithItsInputsAndPagesCounted) {
  struct Case {
    const char* kind;
    Made made;
  } cases[] = {
      {"0", Made::Confirmation}, {" 1\t", Made::Statement}, {"2", Made::Certificate},
      {"3", Made::None},         {"", Made::None},          {"01", Made::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("kind \"") + c.kind + "\"");
    const data::BillFile bill = billOf(c.kind, "0", {doctest::statementHeader()});
    layout::Breakers breakers;
    const PreparedJob prepared = prepareJob(bill, breakers);
    ASSERT_EQ(madeOf(prepared.document.get()), c.made);
    if (!prepared.document) {
      EXPECT_EQ(prepared.pages, 0);
      continue;
    }
    EXPECT_EQ(prepared.document->Bill, &bill);
    EXPECT_EQ(prepared.document->EndDateText, "20080630");
    EXPECT_EQ(prepared.pages, 1);
    EXPECT_EQ(prepared.document->TotalPages, prepared.pages);
  }
}

// The count is the preparation pass's: a statement of many holdings runs
// over several pages, each printing their number.
TEST(PreparedJob, CountsThePagesThePreparationPassLaysOut) {
  std::vector<std::string> records{doctest::statementHeader()};
  for (int i = 1; i <= 80; ++i) records.push_back(doctest::holding(i));
  const data::BillFile bill = billOf("1", "0", records);
  layout::Breakers breakers;
  const PreparedJob prepared = prepareJob(bill, breakers);
  ASSERT_NE(prepared.document, nullptr);
  EXPECT_GT(prepared.pages, 1);
  EXPECT_EQ(static_cast<int>(engine::preparePass(*prepared.document).pages.size()), prepared.pages);
}

TEST(PreparedJob, WantsAPreviewWhenLineOneSaysOne) {
  struct Case {
    const char* line;
    bool preview;
  } cases[] = {{"1", true}, {" 1 ", true}, {"0", false}, {"", false}, {"11", false}};
  for (const Case& c : cases) {
    const data::BillFile bill = billOf("2", c.line, {});
    layout::Breakers breakers;
    EXPECT_EQ(prepareJob(bill, breakers).preview, c.preview) << "line 1 \"" << c.line << "\"";
  }
}

TEST(PreparedJob, MakesTheKindItIsGivenWhateverLineZeroSays) {
  const data::BillFile bill = billOf("9", "0", {});
  layout::Breakers breakers;
  EXPECT_EQ(madeOf(prepareJob(bill, breakers).document.get()), Made::None);
  EXPECT_EQ(madeOf(prepareJob(bill, "2", breakers).document.get()), Made::Certificate);
  EXPECT_EQ(madeOf(prepareJob(bill, " 2", breakers).document.get()), Made::None) << "a given kind is taken as it is";
}

TEST(PreparedJob, FailsAsThePreparationPassFails) {
  // A holding record of 41 fields: the table has 40 columns.
  const data::BillFile bill = billOf("1", "0", {doctest::statementHeader(), doctest::record('2', 41, {})});
  layout::Breakers breakers;
  EXPECT_THROW(prepareJob(bill, breakers), data::Failure);
}

}  // namespace
}  // namespace bp::job
