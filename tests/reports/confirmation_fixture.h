// An account-opening confirmation over a bill data file built in the test,
// with a header record and transaction records of recognisable values.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "document_fixture.h"
#include "engine/passes.h"
#include "reports/UBillPrintKHZENLOR.h"

namespace bp::doctest {

// The header fields the confirmation prints, by field number.
inline std::map<int, std::string> confirmationFields() {
  return {{4, "张三丰"},
          {5, "北京市 海淀区  中关村大街1号"},
          {6, "100080"},
          {7, "张三"},
          {8, "个人"},
          {10, "ZL0000123456"},
          {11, "澄岳直销中心"},
          {13, "身份证"},
          {14, "110101199001011234"},
          {15, "010-66668888"},
          {27, "20080415"}};
}

// A header record of `count` fields (41 in a complete file).
inline std::string confirmationHeader(int count = 41, std::map<int, std::string> changes = {}) {
  std::map<int, std::string> fields = confirmationFields();
  for (auto& [n, v] : changes) fields[n] = v;
  return record('1', count, fields);
}

// Transaction record i: every printed field carries i so rows can be told apart.
inline std::string confirmationRow(int i, const std::string& fundName = "", const std::string& business = "认购") {
  const std::string n = std::to_string(i);
  return record('3', 29,
                {{5, n + "000.00"},
                 {7, "200805" + std::string(i < 10 ? "0" : "") + n},
                 {9, business},
                 {11, fundName.empty() ? "成长" + n : fundName},
                 {14, n + "0.00"},
                 {15, "0." + n},
                 {16, "1.0" + n},
                 {17, "银行" + n},
                 {29, "人民币"}});
}

inline std::vector<std::string> confirmationRows(int count) {
  std::vector<std::string> out;
  for (int i = 1; i <= count; ++i) out.push_back(confirmationRow(i));
  return out;
}

// The header record followed by the given records.
inline std::vector<std::string> afterHeader(const std::vector<std::string>& records) {
  std::vector<std::string> out{confirmationHeader()};
  out.insert(out.end(), records.begin(), records.end());
  return out;
}

class ConfirmationTest : public ::testing::Test {
 protected:
  // Loads the file and runs the fill alone (no layout).
  void fill(const std::vector<std::string>& records, const std::string& start = "20080401",
            const std::string& end = "20080630") {
    job.prepare(doc, billFile("0", start, end, records));
    doc.QuickRepBeforePrint();
  }

  // One preparation pass over the file.
  engine::PageStore prepare(const std::vector<std::string>& records, const std::string& start = "20080401",
                            const std::string& end = "20080630") {
    job.prepare(doc, billFile("0", start, end, records));
    return engine::preparePass(doc);
  }

  // The two passes of a job: the page count of the first reaches the second.
  engine::PageStore bothPasses(const std::vector<std::string>& records) {
    doc.TotalPages = static_cast<int>(prepare(records).pages.size());
    return engine::previewPass(doc);
  }

  std::string caption(const engine::Element* e) const { return utf8(e->caption()); }

  Job job;
  reports::TFrmBillPrintKHZENLOR doc{job.breakers};
};

}  // namespace bp::doctest
