// A transaction statement over a bill data file built in the test, with
// header, holding and transaction records of recognisable values.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "document_fixture.h"
#include "engine/passes.h"
#include "reports/UBillPrintDZDZENLOR.h"

namespace bp::doctest {

// A header record of 41 fields (or fewer: the last one then ends the line).
inline std::string statementHeader(const std::string& investor = "张三", int count = 41) {
  return record('1', count,
                {{4, "张三丰"},
                 {5, "北京市 海淀区  中关村大街1号"},
                 {6, "100080"},
                 {7, investor},
                 {39, "ZL0000123456"},
                 {40, "Zhang San"},
                 {41, "110101199001011234"}});
}

// Holding record i: every printed field carries i so rows can be told apart.
inline std::string holding(int i, const std::string& fundName = "") {
  const std::string n = std::to_string(i);
  return record('2', 27,
                {{2, "00" + n},
                 {3, fundName.empty() ? "澄岳基金" + n : fundName},
                 {5, "红利再投资"},
                 {6, n + "000.00"},
                 {10, "1." + n},
                 {12, n + "100.00"},
                 {13, "直销" + n},
                 {27, "人民币"}});
}

// Transaction record i, with its fund name and business type.
inline std::string transaction(int i, const std::string& fundName = "", const std::string& business = "申购") {
  const std::string n = std::to_string(i);
  return record('3', 29,
                {{7, "200805" + std::string(i < 10 ? "0" : "") + n},
                 {9, business},
                 {11, fundName.empty() ? "成长" + n : fundName},
                 {13, n + "00.00"},
                 {14, n + "0.00"},
                 {15, "0." + n},
                 {16, "1.0" + n},
                 {17, "银行" + n},
                 {29, "人民币"}});
}

inline std::vector<std::string> holdings(int count) {
  std::vector<std::string> out;
  for (int i = 1; i <= count; ++i) out.push_back(holding(i));
  return out;
}

inline std::vector<std::string> transactions(int count) {
  std::vector<std::string> out;
  for (int i = 1; i <= count; ++i) out.push_back(transaction(i));
  return out;
}

// A header record followed by the given records.
inline std::vector<std::string> withHeader(std::vector<std::string> a, const std::vector<std::string>& b = {}) {
  a.insert(a.begin(), statementHeader());
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class StatementTest : public ::testing::Test {
 protected:
  // One preparation pass over the file.
  engine::PageStore prepare(const std::vector<std::string>& records, const std::string& start = "20080401",
                            const std::string& end = "20080630") {
    job.prepare(doc, billFile("1", start, end, records));
    return engine::preparePass(doc);
  }

  // The two passes of a job: the page count of the first reaches the second.
  engine::PageStore bothPasses(const std::vector<std::string>& records) {
    doc.TotalPages = static_cast<int>(prepare(records).pages.size());
    return engine::previewPass(doc);
  }

  Job job;
  reports::TFrmBillPrintDZDZENLOR doc{job.breakers};
};

}  // namespace bp::doctest
