// Mailing runs against a server that logs in, fails, drops, answers late or
// never (tests/tools/fault-smtp.py): a temporary failure is tried again, at
// most three times, on a new connection; a permanent one fails the document
// at once; a message left without its reply is neither tried again nor
// counted as mailed; a server that keeps failing stops the run; a wrong
// password, or a login the server does not take, stops it before anything is
// sent; the password is nowhere but where the server reads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "archive_files.h"
#include "mail_fixture.h"

namespace bp::test {
namespace {

constexpr const char* kPassword = "Ma1l-s3cret-7Q";

class MailFaults : public MailRun {
 protected:
  void SetUp() override {
    if (const std::string why = FaultSmtp::unavailable(); !why.empty()) GTEST_SKIP() << why;
  }

  // The server's options for a login as registrar with kPassword, written
  // into passwordFile().
  FaultSmtpOptions withLogin() {
    writeSecretFile(passwordFile(), std::string(kPassword) + "\n");
    FaultSmtpOptions options;
    options.authUser = "registrar";
    options.authPasswordFile = passwordFile();
    return options;
  }
  std::string passwordFile() const { return dir_ / "mail-password"; }
};

TEST_F(MailFaults, LogsInWithThePasswordFromAFileOrTheEnvironmentAndShowsItNowhere) {
  const std::string passwordFile = this->passwordFile();
  FaultSmtpOptions options = withLogin();
  const FaultSmtp server(options);
  const std::string fromFile = dataFile("statement");
  const RunResult byFile =
      run({"--mail", server.url(), "--mail-user", "registrar", "--mail-password-file", passwordFile}, {fromFile});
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
  const std::string wrongFile = dir_ / "wrong-password";
  writeSecretFile(wrongFile, "not-the-password\n");
  const FaultSmtp server(withLogin());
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

// A login asked for is made on every connection that sends, after STARTTLS,
// or nothing is sent: a server that offers it only before STARTTLS stops the
// run at its check, one that offers it only on the run's first connection
// (the check's) fails the worker's document.
struct LoginCase {
  const char* name;
  AuthOffered offered;
  const char* refusal;  // what comes before ": the server offers no login ..."
};

void PrintTo(const LoginCase& c, std::ostream* os) { *os << c.name; }

class MailLogin : public MailFaults, public ::testing::WithParamInterface<LoginCase> {};

TEST_P(MailLogin, NoMessageGoesWithoutTheLogin) {
  const LoginCase& c = GetParam();
  const std::string passwordFile = this->passwordFile();
  FaultSmtpOptions options = withLogin();
  options.authOffered = c.offered;
  if (c.offered == AuthOffered::BeforeStarttls) options.tls = MailCertificate::FromTestRoot;
  const FaultSmtp server(options);
  const std::string url = options.tls ? server.tlsUrl() : server.url();
  const std::string data = dataFile("statement"), address = headerField(data, 17);
  const RunResult done = run({"--mail", url, "--mail-ca", TestPki::shared().path("root.pem"), "--mail-user",
                              "registrar", "--mail-password-file", passwordFile},
                             {data});
  EXPECT_EQ(done.exitCode, 1);
  std::string refusal = c.refusal;
  refusal.replace(refusal.find("URL"), 3, url);
  if (const std::size_t at = refusal.find("ADDRESS"); at != std::string::npos) refusal.replace(at, 7, address);
  EXPECT_NE(done.err.find(refusal + ": the server offers no login (AUTH) for the user registrar."), std::string::npos)
      << done.err;
  EXPECT_TRUE(fileExists(data));
  EXPECT_EQ(server.events("starttls").empty(), !options.tls) << "the login is looked for after STARTTLS";
  EXPECT_TRUE(server.events("mail").empty()) << "not even the envelope goes without the login";
  EXPECT_TRUE(server.received().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, MailLogin,
                         ::testing::Values(LoginCase{"auth_only_before_starttls", AuthOffered::BeforeStarttls,
                                                     "Cannot send mail through URL"},
                                           LoginCase{"auth_only_on_the_first_connection", AuthOffered::FirstConnection,
                                                     "Cannot mail the document to ADDRESS through URL"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MailFaults, ALoggedInConnectionIsKeptFromMessageToMessage) {
  const std::string passwordFile = this->passwordFile();
  FaultSmtpOptions options = withLogin();
  const FaultSmtp server(options);
  std::vector<std::string> files;
  for (int i = 0; i < 3; ++i) files.push_back(dataFile("certificate", "bill" + std::to_string(i)));
  const RunResult done = run(
      {"--mail", server.url(), "--jobs", "1", "--mail-user", "registrar", "--mail-password-file", passwordFile}, files);
  EXPECT_EQ(done.exitCode, 0) << done.err;
  EXPECT_EQ(server.received().size(), 3u);
  EXPECT_EQ(server.events("connect").size(), 2u) << "the run's check and the one worker's connection";
  const std::vector<nlohmann::json> mails = server.events("mail");
  ASSERT_EQ(mails.size(), 3u);
  for (const nlohmann::json& mail : mails) EXPECT_EQ(mail.value("user", ""), "registrar") << mail;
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

INSTANTIATE_TEST_SUITE_P(Cases, MailDelivery,
                         ::testing::Values(DeliveryCase{"tempfail_then_good", SmtpMode::TempfailFirst, 1, true, "", 2},
                                           DeliveryCase{"tempfail_always", SmtpMode::Tempfail, 0, false,
                                                        "after 3 tries: 451 4.3.0 Temporary failure", 3},
                                           DeliveryCase{
                                               "unknown_recipient", SmtpMode::RejectRcpt, 0, false,
                                               ": 550 5.1.1 <wangjg1978@example.com>: Recipient address rejected", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The summary counts the PDFs written encrypted, the one refused among them,
// and the messages the server took.
TEST_F(MailFaults, TheSummaryCountsTheMessagesMailed) {
  const std::string statement = dataFile("statement");
  FaultSmtpOptions options;
  options.mode = SmtpMode::RejectRcpt;
  options.rejectedRecipient = headerField(statement, 17);
  const FaultSmtp server(options);
  const RunResult done = run({"--mail", server.url()}, {statement, dataFile("certificate"), dataFile("confirmation")});
  EXPECT_EQ(done.exitCode, 1) << done.err;
  EXPECT_NE(done.err.find("BillPrintZENLOR: 3 of 3 data files: 2 written, 1 failed; 3 encrypted, 2 mailed; "),
            std::string::npos)
      << done.err;
  EXPECT_EQ(server.received().size(), 2u);
}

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

// The first message's 250 comes after the client stopped waiting for it: the
// server has it, the run cannot know. That document is not mailed again in
// the run nor counted as mailed; the next message goes on a new connection,
// where no stale reply is read as its own; the next run mails the first again,
// with the same Message-ID.
TEST_F(MailFaults, AMessageWhoseReplyComesTooLateIsNeitherSentAgainNorCountedMailed) {
  FaultSmtpOptions options;
  options.mode = SmtpMode::LateData;
  options.lateSeconds = 2.5;
  options.times = 1;
  const FaultSmtp server(options);
  const std::vector<std::string> files = {dataFile("statement"), dataFile("certificate")};
  const std::string lateAddress = headerField(files[0], 17);
  const std::vector<std::string> command = {"--mail", server.url(), "--jobs", "1", "--mail-timeout", "2"};
  const RunResult done = run(command, files);
  EXPECT_EQ(done.exitCode, 1) << done.err;
  ASSERT_EQ(server.received().size(), 2u) << "one message for each document";
  EXPECT_EQ(server.events("data").size(), 2u) << "the late one is not tried again";
  EXPECT_EQ(server.events("connect").size(), 3u) << "the check's, the first message's, a new one after the timeout";

  const nlohmann::json late = lineOf(files[0]);
  EXPECT_EQ(late["status"], "failed") << late;
  EXPECT_EQ(late["mailed"], false) << late;
  EXPECT_EQ(late["mail_uncertain"], true) << late;
  const std::string lateError = late["error"];
  EXPECT_NE(lateError.find("Cannot tell whether the document to " + lateAddress + " was mailed through " +
                           server.url() + ": no reply to the end of the message within 2 s"),
            std::string::npos)
      << lateError;
  EXPECT_NE(done.err.find(lateError), std::string::npos) << done.err;
  EXPECT_TRUE(fileExists(files[0])) << "kept for the next run";

  const nlohmann::json next = lineOf(files[1]);
  EXPECT_EQ(next["mailed"], true) << next;
  EXPECT_FALSE(next.contains("mail_uncertain")) << next;
  const std::string queued = std::filesystem::path(server.received()[1]).stem().string().substr(5);
  EXPECT_EQ(next["mail_reply"], "250 2.0.0 Ok: queued as " + queued) << "its own reply, not the late one";
  EXPECT_FALSE(fileExists(files[1]));

  const RunResult again = run(command, {files[0]});
  EXPECT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(lineOf(files[0])["mailed"], true);
  const std::vector<nlohmann::json> messages = read(server.received());
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[2]["message_id"], messages[0]["message_id"]) << "the same message, sent by the next run";
  EXPECT_EQ(messageIds(messages).size(), 2u);
}

TEST_F(MailFaults, EachWorkerKeepsItsConnectionFromMessageToMessage) {
  const FaultSmtp server;
  std::vector<std::string> files;
  for (int i = 0; i < 4; ++i)
    files.push_back(dataFile(i % 2 ? "certificate" : "statement", "bill" + std::to_string(i)));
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
