// A mailing run never sends a statement to an address the data file does not
// hold whole: an address field that a stray line end or NUL, or the 4096
// bytes read of a line, cut short fails its document, which is kept for the
// next run, while the others go out as usual.
#include <gtest/gtest.h>

#include "archive_files.h"
#include "data/line_list.h"
#include "mail_fixture.h"

namespace bp::test {
namespace {

using MailAddress = MailRun;

// The statement whose header record is 4096 bytes long up to the "." after
// "com" of the address wangjg1978@example.com.cn: field 3 fills it up.
void cutInsideTheAddress(const std::string &dataFile) {
  setHeaderField(dataFile, 17, "wangjg1978@example.com.cn");
  const std::string bytes = readFile(dataFile);
  const std::size_t line = bytes.find("\n\"1\"") + 1;
  const std::size_t end = bytes.find("@example.com.cn") + std::string("@example.com.").size();
  setHeaderField(dataFile, 3, std::string(data::LineList::kMaxLineBytes - (end - line), 'x'));
}

TEST_F(MailAddress, AnAddressFieldCutShortFailsItsDocumentAndKeepsIt) {
  const std::string good = dataFile("statement");
  const std::string strayCr = dataFile("statement", "stray-cr");
  setHeaderField(strayCr, 17, "wangjg1978@example.com\r");
  const std::string strayLf = dataFile("statement", "stray-lf");
  setHeaderField(strayLf, 17, "wangjg1978@example.com\ncn");
  const std::string nul = dataFile("statement", "nul");
  setHeaderField(nul, 17, std::string("wangjg1978@example.com\0cn", 25));
  const std::string cut = dataFile("statement", "cut");
  cutInsideTheAddress(cut);
  const std::string preview = dir_ / "preview";

  const RunResult done =
      run({"--mail", "smtp://127.0.0.1:9", "--mail-preview", preview}, {good, strayCr, strayLf, nul, cut});

  EXPECT_EQ(done.exitCode, 1) << done.err;
  std::vector<std::string> mailed;
  for (const std::string &name : filesIn(preview))
    for (const nlohmann::json &message : read({preview + "/" + name}))
      mailed.push_back(name + " to " + message["to"][0]["address"].get<std::string>());
  EXPECT_EQ(mailed, std::vector<std::string>{"statement.eml to wangjg1978@example.com"});
  for (const std::string &bad : {strayCr, strayLf, nul, cut}) {
    SCOPED_TRACE(bad);
    const nlohmann::json line = lineOf(bad);
    EXPECT_EQ(line["status"], "failed");
    EXPECT_EQ(line["error"], "The investor's e-mail address in field 17 is cut or malformed.");
    EXPECT_EQ(line["mailed"], false);
    EXPECT_TRUE(fileExists(bad)) << "kept for the next run";
    EXPECT_NE(done.err.find(bad + ": The investor's e-mail address in field 17 is cut or malformed."), std::string::npos)
        << done.err;
  }
}

}  // namespace
}  // namespace bp::test
