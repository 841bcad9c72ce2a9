// What the mailing tests share: copies of the samples as data files, a
// mailing batch run over them, its report read back, and the messages a
// server received read back by Python's email package.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/app_runner.h"
#include "common/private_mail.h"
#include "common/temp_dir.h"

namespace bp::test {

inline constexpr const char* kSender = "registrar@zenlor.example";

class MailRun : public ::testing::Test {
 protected:
  // A copy of examples/SAMPLE.txt as IN/NAME.txt; its path.
  std::string dataFile(const std::string& sample, const std::string& name = "");

  // `BillPrintZENLOR --batch --jobs 2 --encrypt --out OUT --report REPORT
  // --mail-from registrar@zenlor.example --mail-to-field 17 OPTIONS... FILES...`
  RunResult run(const std::vector<std::string>& options, const std::vector<std::string>& files,
                const EnvChanges& env = {});

  // The report's lines, and the one of a data file (the last one written for it).
  std::vector<nlohmann::json> report() const;
  nlohmann::json lineOf(const std::string& dataFile) const;

  std::string out(const std::string& name) const { return dir_ / ("out/" + name); }
  // The messages read back, their attachments written into a folder of this test.
  std::vector<nlohmann::json> read(const std::vector<std::string>& files) const;
  // The bytes of a message's PDF attachment.
  static std::string attachment(const nlohmann::json& message);

  TempDir dir_;
  TempDir in_;
};

// A mailing test that needs a Postfix of its own: skipped where none can run.
class PostfixRun : public MailRun {
 protected:
  void SetUp() override {
    if (const std::string why = PrivatePostfix::unavailable(); !why.empty()) GTEST_SKIP() << why;
  }
};

// How often each Message-ID occurs among the messages.
std::map<std::string, int> messageIds(const std::vector<nlohmann::json>& messages);

}  // namespace bp::test
