// Mailing runs against a server that logs in, fails, drops or never answers
// (tests/tools/fault-smtp.py): a temporary failure is tried again, at most
// three times; a permanent one fails the document at once; a server that
// keeps failing stops the run; a wrong password stops it before anything is
// made; the password is nowhere but where the server reads it.
#include <gtest/gtest.h>

#include <algorithm>

#include "archive_files.h"
#include "mail_fixture.h"

namespace bp::test {
namespace {

class MailFaults : public MailRun {
 protected:
  void SetUp() override {
    if (const std::string why = FaultSmtp::unavailable(); !why.empty()) GTEST_SKIP() << why;
  }
};

constexpr const char* kPassword = "Ma1l-s3cret-7Q";

TEST_F(MailFaults, LogsInWithThePasswordFromAFileOrTheEnvironmentAndShowsItNowhere) {
  const std::string passwordFile = dir_ / "mail-password";
  writeSecretFile(passwordFile, std::string(kPassword) + "\n");
  FaultSmtpOptions options;
  options.authUser = "registrar";
  options.authPasswordFile = passwordFile;
  const FaultSmtp server(options);
  const std::string fromFile = dataFile("statement");
  const RunResult byFile = run({"--mail", server.url(), "--mail-user", "registrar", "--mail-password-file", passwordFile},
                               {fromFile});
  EXPECT_EQ(byFile.exitCode, 0) << byFile.err;
  EXPECT_EQ(lineOf(fromFile)["mailed"], true);
  std::vector<std::string> places = {byFile.err, readFile(dir_ / "report.jsonl")};
  const std::string fromEnvironment = dataFile("certificate");
  const RunResult byEnvironment = run({"--mail", server.url(), "--mail-user", "registrar"}, {fromEnvironment},
                                      {{"BILLPRINT_MAIL_PASSWORD", kPassword}});
  EXPECT_EQ(byEnvironment.exitCode, 0) << byEnvironment.err;
  EXPECT_EQ(lineOf(fromEnvironment)["mailed"], true);
  const std::vector<nlohmann::json> logins = server.events("auth");
  ASSERT_FALSE(logins.empty());
  for (const nlohmann::json& login : logins) EXPECT_EQ(login["ok"], true) << login;

  places.insert(places.end(), {byEnvironment.err, readFile(dir_ / "report.jsonl")});
  for (const std::string& message : server.received()) places.push_back(readFile(message));
  for (const nlohmann::json& event : server.events()) places.push_back(event.dump());
  for (const std::string& place : places) EXPECT_EQ(place.find(kPassword), std::string::npos) << place;
}

TEST_F(MailFaults, AWrongPasswordStopsTheRunBeforeAnythingIsMade) {
  const std::string passwordFile = dir_ / "mail-password", wrongFile = dir_ / "wrong-password";
  writeSecretFile(passwordFile, std::string(kPassword) + "\n");
  writeSecretFile(wrongFile, "not-the-password\n");
  FaultSmtpOptions options;
  options.authUser = "registrar";
  options.authPasswordFile = passwordFile;
  const FaultSmtp server(options);
  const std::string data = dataFile("statement");
  const RunResult done =
      run({"--mail", server.url(), "--mail-user", "registrar", "--mail-password-file", wrongFile}, {data});
  EXPECT_EQ(done.exitCode, 1);
  EXPECT_NE(done.err.find("Cannot send mail through " + server.url() + ": "), std::string::npos) << done.err;
  EXPECT_EQ(done.err.find("not-the-password"), std::string::npos);
  EXPECT_TRUE(fileExists(data));
  EXPECT_FALSE(fileExists(out("statement.pdf")));
  EXPECT_TRUE(server.received().empty());
}

TEST_F(MailFaults, ALoginAskedOfAServerThatOffersNoneStopsTheRun) {
  const FaultSmtp server;  // no AUTH offered
  const std::string passwordFile = dir_ / "mail-password";
  writeSecretFile(passwordFile, std::string(kPassword) + "\n");
  const std::string data = dataFile("statement");
  const RunResult done =
      run({"--mail", server.url(), "--mail-user", "registrar", "--mail-password-file", passwordFile}, {data});
  EXPECT_EQ(done.exitCode, 1);
  EXPECT_NE(done.err.find("Cannot send mail through " + server.url() +
                          ": the server offers no login (AUTH) for the user registrar."),
            std::string::npos)
      << done.err;
  EXPECT_TRUE(fileExists(data));
  EXPECT_TRUE(server.received().empty());
}

struct DeliveryCase {
  const char* name;
  SmtpMode mode;
  int times;
  bool mailed;
  const char* error;  // a part of the document's error, "" when mailed
  std::size_t tries;  // DATA or RCPT attempts the server saw
};

void PrintTo(const DeliveryCase& c, std::ostream* os) { *os << c.name; }

class MailDelivery : public MailFaults, public ::testing::WithParamInterface<DeliveryCase> {};

TEST_P(MailDelivery, TriesTemporaryFailuresAgainAndPermanentOnesOnce) {
  const DeliveryCase& c = GetParam();
  const std::string data = dataFile("statement");
  FaultSmtpOptions options;
  options.mode = c.mode;
  options.times = c.times;
  options.rejectedRecipient = headerField(data, 17);
  const FaultSmtp server(options);
  const RunResult done = run({"--mail", server.url()}, {data});
  EXPECT_EQ(done.exitCode, c.mailed ? 0 : 1) << done.err;
  const nlohmann::json line = lineOf(data);
  EXPECT_EQ(line["mailed"], c.mailed) << line;
  EXPECT_EQ(fileExists(data), !c.mailed) << "only a mailed document's data file goes";
  EXPECT_TRUE(fileExists(out("statement.pdf"))) << "the PDF stays either way";
  EXPECT_EQ(server.received().size(), c.mailed ? 1u : 0u);
  if (!c.mailed) {
    EXPECT_NE(line["error"].get<std::string>().find(c.error), std::string::npos) << line;
  }
  const std::string attempt = c.mode == SmtpMode::RejectRcpt ? "rcpt" : "data";
  EXPECT_EQ(server.events(attempt).size(), c.tries);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MailDelivery,
    ::testing::Values(DeliveryCase{"tempfail_then_good", SmtpMode::TempfailFirst, 1, true, "", 2},
                      DeliveryCase{"tempfail_always", SmtpMode::Tempfail, 0, false,
                                   "after 3 tries: 451 4.3.0 Temporary failure", 3},
                      DeliveryCase{"unknown_recipient", SmtpMode::RejectRcpt, 0, false,
                                   ": 550 5.1.1 <wangjg1978@example.com>: Recipient address rejected", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MailFaults, AConnectionDroppedDuringTheMessageIsTriedAgain) {
  FaultSmtpOptions options;
  options.mode = SmtpMode::DropData;
  options.times = 1;
  const FaultSmtp server(options);
  const std::string data = dataFile("certificate");
  const RunResult done = run({"--mail", server.url()}, {data});
  EXPECT_EQ(done.exitCode, 0) << done.err;
  EXPECT_EQ(lineOf(data)["mailed"], true);
  EXPECT_EQ(server.events("drop").size(), 1u);
  EXPECT_EQ(server.received().size(), 1u);
}

TEST_F(MailFaults, EachWorkerKeepsItsConnectionFromMessageToMessage) {
  const FaultSmtp server;
  std::vector<std::string> files;
  for (int i = 0; i < 4; ++i) files.push_back(dataFile(i % 2 ? "certificate" : "statement", "bill" + std::to_string(i)));
  const RunResult done = run({"--mail", server.url(), "--jobs", "1"}, files);
  EXPECT_EQ(done.exitCode, 0) << done.err;
  EXPECT_EQ(server.received().size(), 4u);
  EXPECT_EQ(server.events("connect").size(), 2u) << "the run's check and the one worker's connection";
}

TEST_F(MailFaults, AServerThatKeepsFailingStopsTheRunAndEveryDocumentIsKept) {
  FaultSmtpOptions options;
  options.mode = SmtpMode::Tempfail;
  const FaultSmtp server(options);
  std::vector<std::string> files;
  for (int i = 0; i < 8; ++i) files.push_back(dataFile("certificate", "bill" + std::to_string(i)));
  const RunResult done = run({"--mail", server.url(), "--jobs", "1"}, files);
  EXPECT_EQ(done.exitCode, 1);
  EXPECT_NE(done.err.find("Stopped after 5 failures in a row of the mail server at " + server.url() + ": "),
            std::string::npos)
      << done.err;
  for (const std::string& file : files) EXPECT_TRUE(fileExists(file)) << file;
  EXPECT_LE(server.events("data").size(), 5u * 3u) << "no document is tried after the fifth failure";
  EXPECT_TRUE(server.received().empty());
}

TEST_F(MailFaults, AServerThatNeverAnswersStopsTheRunAtItsCheck) {
  FaultSmtpOptions options;
  options.mode = SmtpMode::Silent;
  const FaultSmtp server(options);
  const std::string data = dataFile("certificate");
  const RunResult done = run({"--mail", server.url()}, {data});
  EXPECT_EQ(done.exitCode, 1);
  EXPECT_NE(done.err.find("Cannot send mail through " + server.url() + ": "), std::string::npos) << done.err;
  EXPECT_NE(done.err.find("timed out"), std::string::npos) << done.err;
  EXPECT_TRUE(fileExists(data));
}

TEST_F(MailFaults, TheRateHoldsForTheWholeRunAcrossItsWorkers) {
  const FaultSmtp server;
  std::vector<std::string> files;
  for (int i = 0; i < 6; ++i) files.push_back(dataFile("certificate", "bill" + std::to_string(i)));
  const RunResult done = run({"--mail", server.url(), "--jobs", "3", "--mail-rate", "5"}, files);
  EXPECT_EQ(done.exitCode, 0) << done.err;
  std::vector<double> times;
  for (const nlohmann::json& mail : server.events("mail")) times.push_back(mail["time"]);
  ASSERT_EQ(times.size(), 6u);
  std::sort(times.begin(), times.end());
  // Five a second: each message a fifth of a second after the one before,
  // whichever worker sends it (less by what a loaded machine delays one
  // message more than another), the six over a second at least.
  for (std::size_t i = 1; i < times.size(); ++i) EXPECT_GE(times[i] - times[i - 1], 0.1) << i;
  EXPECT_GE(times.back() - times.front(), 0.9);
}

TEST_F(MailFaults, APreviewWritesEachMessageSendsNothingAndKeepsEveryDataFile) {
  const FaultSmtp server;
  const std::vector<std::string> files = {dataFile("statement"), dataFile("confirmation")};
  const std::string preview = dir_ / "preview", passwordFile = dir_ / "mail-password";
  writeSecretFile(passwordFile, std::string(kPassword) + "\n");
  const RunResult done = run({"--mail", server.url(), "--mail-preview", preview, "--mail-user", "registrar",
                              "--mail-password-file", passwordFile},
                             files);
  EXPECT_EQ(done.exitCode, 0) << done.err;
  EXPECT_TRUE(server.events().empty()) << "no server is contacted";
  EXPECT_EQ(filesIn(preview), (std::vector<std::string>{"confirmation.eml", "statement.eml"}));
  const std::vector<nlohmann::json> messages = read({preview + "/statement.eml"});
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0]["subject"], "澄岳基金 交易对账单 2008年04月01日至2008年06月30日");
  EXPECT_EQ(attachment(messages[0]), readFile(out("statement.pdf")));
  for (const std::string& file : files) {
    EXPECT_TRUE(fileExists(file));
    EXPECT_EQ(lineOf(file)["mailed"], false);
  }
  EXPECT_EQ(lineOf(files[0])["mail_preview"], preview + "/statement.eml");
  for (const std::string& name : filesIn(preview))
    EXPECT_EQ(readFile(preview + "/" + name).find(kPassword), std::string::npos) << "no password in " << name;
}

}  // namespace
}  // namespace bp::test
