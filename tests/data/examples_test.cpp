// The sample bill data files of examples/ read back through the data core.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "data/line_list.h"
#include "data/records.h"

namespace bp::data {
namespace {

const std::string kRenminbi = "\xC8\xCB\xC3\xF1\xB1\xD2";  // 人民币

struct ExampleCase {
  const char* file;
  const char* kind;
  int holdings, transactions;
};

class Example : public testing::TestWithParam<ExampleCase> {};

TEST_P(Example, IsWellFormed) {
  const ExampleCase& c = GetParam();
  LineList lines;
  lines.loadFromFile(std::string(BP_SOURCE_DIR) + "/examples/" + c.file);
  ASSERT_GT(lines.count(), 4);
  EXPECT_EQ(lines.line(0), c.kind);
  EXPECT_EQ(lines.line(1), "0");
  EXPECT_EQ(lines.line(2).size(), 8u);
  EXPECT_EQ(lines.line(3).size(), 8u);

  const int last = lines.count() - 1;
  const int header = findHeaderIndex(lines, 4, last, 0);
  ASSERT_EQ(header, 4);
  std::map<int, HeaderValue> values;
  splitHeader(lines.line(header), ",", "\"", [&](const HeaderValue& v) { values.emplace(v.field, v); });
  ASSERT_EQ(values.size(), 41u);
  EXPECT_TRUE(values.at(41).last);
  EXPECT_EQ(values.at(41).value, values.at(14).value);  // identity number
  EXPECT_EQ(values.at(39).value, values.at(10).value);  // fund account
  EXPECT_EQ(values.at(27).value.size(), 8u);            // opening date
  for (int field : {4, 5, 6, 7}) EXPECT_FALSE(values.at(field).value.empty()) << field;

  RecordTable holdings("mdtTemp2"), transactions("mdtTemp3");
  for (int i = 4; i <= last; ++i) {
    const std::string line = lines.line(i);
    ASSERT_LT(line.size(), LineList::kMaxLineBytes) << "line " << i;
    if (isRecordType(line, '2')) splitRow(line, ",", "\"", holdings);
    if (isRecordType(line, '3')) splitRow(line, ",", "\"", transactions);
  }
  ASSERT_EQ(holdings.rowCount(), c.holdings);
  ASSERT_EQ(transactions.rowCount(), c.transactions);
  // Values that stand where the field map puts them: nothing shifted.
  for (int r = 0; r < holdings.rowCount(); ++r) {
    EXPECT_EQ(holdings.cell(r, 1), "2");
    EXPECT_EQ(holdings.cell(r, 27), kRenminbi) << "holding " << r;
  }
  for (int r = 0; r < transactions.rowCount(); ++r) {
    EXPECT_EQ(transactions.cell(r, 1), "3");
    EXPECT_EQ(transactions.cell(r, 7).size(), 8u) << "transaction " << r;
    EXPECT_EQ(transactions.cell(r, 29), kRenminbi) << "transaction " << r;
  }
}

INSTANTIATE_TEST_SUITE_P(Files, Example,
                         testing::Values(ExampleCase{"statement.txt", "1", 3, 12},
                                         ExampleCase{"statement-long.txt", "1", 8, 360},
                                         ExampleCase{"confirmation.txt", "0", 0, 4},
                                         ExampleCase{"certificate.txt", "2", 5, 0}));

}  // namespace
}  // namespace bp::data
