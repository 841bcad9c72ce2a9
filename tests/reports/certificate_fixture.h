// A fund balance certificate over a bill data file built in the test: a
// header record with the four fields the certificate reads and holding
// records whose printed values carry their row number.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "document_fixture.h"
#include "engine/passes.h"
#include "reports/UBillPrintZCZMZENLOR.h"

namespace bp::doctest::cert {

constexpr const char* kName = "李四";
constexpr const char* kAccount = "ZL0000654321";
constexpr const char* kEnglishName = "Li Si";
constexpr const char* kIdNumber = "310101198502023456";

// A header record of `count` fields with name (7), account (39), English name
// (40) and identity number (41) where the record has them.
inline std::string header(int count = 41, const std::string& name = kName,
                          const std::string& englishName = kEnglishName) {
  return record('1', count, {{7, name}, {39, kAccount}, {40, englishName}, {41, kIdNumber}});
}

// Holding record i: fund name, units, unit value, total value and currency
// all carry i, so rows can be told apart.
inline std::string holding(int i) {
  const std::string n = std::to_string(i);
  return record('2', 27,
                {{2, "10" + n},
                 {3, "澄岳成长" + n + "号"},
                 {6, n + "0000.00"},
                 {10, "1.0" + n + "00"},
                 {12, n + "0100.50"},
                 {27, "人民币"}});
}

inline std::vector<std::string> holdings(int count) {
  std::vector<std::string> out;
  for (int i = 1; i <= count; ++i) out.push_back(holding(i));
  return out;
}

inline std::vector<std::string> withHeader(std::vector<std::string> records) {
  records.insert(records.begin(), header());
  return records;
}

class CertificateTest : public ::testing::Test {
 protected:
  // Loads the file and sets the inputs as the print job does.
  void load(const std::vector<std::string>& records, const std::string& end = "20080630") {
    job.prepare(doc, billFile("2", "20080401", end, records));
  }

  // One preparation pass over the file.
  engine::PageStore prepare(const std::vector<std::string>& records, const std::string& end = "20080630") {
    load(records, end);
    return engine::preparePass(doc);
  }

  // The two passes of a job: the page count of the first reaches the second.
  engine::PageStore bothPasses(const std::vector<std::string>& records) {
    doc.TotalPages = static_cast<int>(prepare(records).pages.size());
    return engine::previewPass(doc);
  }

  Job job;
  reports::TFrmBillPrintZCZMZENLOR doc{job.breakers};
};

}  // namespace bp::doctest::cert
