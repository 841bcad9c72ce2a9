// Mailing runs through a real Postfix on the loopback: each good document
// reaches the Maildir exactly once, its message as the investor reads it
// (headers, the Chinese subject and file name, the attachment that opens with
// the investor's password and carries a valid signature); a document without
// a usable address (or with one that would go into To: as another) fails
// alone and keeps everything; a server whose certificate no known authority
// issued gets nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "archive_files.h"
#include "common/test_pki.h"
#include "mail_fixture.h"
#include "signed_pdf.h"

namespace bp::test {
namespace {

// What Python's email package finds wrong with a message, but for one thing:
// GMime continues a long RFC 2231 file name (name*0*, name*1*, ...) at any
// octet, and Python decodes each piece on its own before it joins the octets
// (as RFC 2231 readers do) into the right name; that it notes as undecodable
// bytes. The name itself is checked on its own.
std::vector<std::string> defectsOf(const nlohmann::json& message) {
  std::vector<std::string> defects;
  for (const std::string defect : message["defects"])
    if (defect.find("UndecodableBytesDefect") == std::string::npos ||
        (defect.find("Content-Type") == std::string::npos && defect.find("Content-Disposition") == std::string::npos))
      defects.push_back(defect);
  return defects;
}

using PostfixDelivery = PostfixRun;

TEST_F(PostfixDelivery, MailsEachGoodDocumentOnceOverStartTlsAndFailsTheBadOnesAlone) {
  const PrivatePostfix postfix;
  const TestPki& pki = TestPki::shared();
  struct Expected {
    const char* sample;
    const char* subject;
    const char* fileName;
    std::string address, investor, password;  // read from the data file before the run deletes it
  };
  std::vector<Expected> good = {
      {"statement", "澄岳基金 交易对账单 2008年04月01日至2008年06月30日", "交易对账单_20080630.pdf"},
      {"confirmation", "澄岳基金 基金账户确认书 2008年03月12日至2008年03月18日", "基金账户确认书_20080318.pdf"},
      {"certificate", "澄岳基金 基金账户余额证明 截至2008年06月30日", "基金账户余额证明_20080630.pdf"}};
  std::vector<std::string> files;
  for (Expected& e : good) {
    files.push_back(dataFile(e.sample));
    e.address = headerField(files.back(), 17);
    e.investor = headerField(files.back(), 7);
    e.password = investorPassword(files.back());
  }
  const std::string noAddress = dataFile("statement", "no-address");
  emptyHeaderField(noAddress, 17);
  const std::string injection = dataFile("confirmation", "injection");
  setHeaderField(injection, 17, "lixiuying@example.com>\tBcc:<attacker@example.org");
  // GMime would write its domain back as xn--kxakid7f.com: another address.
  const std::string idn = dataFile("certificate", "ill-formed-idn");
  setHeaderField(idn, 17, "lixiuying@xn--example.com");
  files.push_back(noAddress);
  files.push_back(injection);
  files.push_back(idn);

  const RunResult done =
      run({"--mail", postfix.tlsUrl(), "--mail-ca", postfix.caFile(), "--mail-from-name", "澄岳基金注册登记中心",
           "--sign", pki.path("rsa.p12"), "--sign-pin-file", pki.pinFile(), "--sign-chain", pki.path("chain.pem")},
          files);
  EXPECT_EQ(done.exitCode, 1) << done.err;

  // The two bad ones: failed with their reasons, written, kept, not mailed.
  EXPECT_EQ(lineOf(noAddress)["error"], "The data file gives no e-mail address in field 17 of its header record.");
  EXPECT_EQ(lineOf(injection)["error"],
            "The e-mail address in field 17 of the header record is not usable: it holds the character >.");
  EXPECT_EQ(lineOf(idn)["error"],
            "The investor's e-mail address is not usable: its domain has an \"xn--\" part that is no well-formed "
            "international domain name.");
  for (const std::string& bad : {noAddress, injection, idn}) {
    EXPECT_EQ(lineOf(bad)["status"], "failed");
    EXPECT_EQ(lineOf(bad)["mailed"], false);
    EXPECT_TRUE(fileExists(bad)) << bad;
  }
  EXPECT_TRUE(fileExists(out("no-address.pdf")));
  EXPECT_TRUE(fileExists(out("injection.pdf")));
  EXPECT_TRUE(fileExists(out("ill-formed-idn.pdf")));

  ASSERT_EQ(postfix.waitForMessages(good.size()).size(), good.size()) << postfix.log();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const std::vector<std::string> delivered = postfix.messages();
  ASSERT_EQ(delivered.size(), good.size()) << "no message more";
  const std::vector<nlohmann::json> messages = read(delivered);
  for (const Expected& e : good) {
    SCOPED_TRACE(e.sample);
    const std::string data = in_ / (std::string(e.sample) + ".txt");
    const nlohmann::json line = lineOf(data);
    EXPECT_EQ(line["status"], "written");
    EXPECT_EQ(line["mailed"], true);
    EXPECT_EQ(line["mail_reply"].get<std::string>().rfind("250 2.0.0 Ok: queued as ", 0), 0u) << line;
    EXPECT_FALSE(fileExists(data)) << "a mailed document's data file is deleted";

    const nlohmann::json* message = nullptr;
    for (const nlohmann::json& m : messages)
      if (!m["to"].empty() && m["to"][0]["address"] == e.address) message = &m;
    ASSERT_NE(message, nullptr) << "no message to " << e.address;
    const nlohmann::json& m = *message;
    EXPECT_EQ(defectsOf(m), std::vector<std::string>{}) << m["defects"];
    EXPECT_TRUE(m["header_ascii"].get<bool>()) << m["headers"];
    EXPECT_EQ(m["from"]["address"], kSender);
    EXPECT_EQ(m["from"]["display_name"], "澄岳基金注册登记中心");
    EXPECT_EQ(m["to"].size(), 1u);
    EXPECT_EQ(m["subject"], e.subject);
    EXPECT_EQ(m["mime_version"], "1.0");
    EXPECT_FALSE(m["date_iso"].is_null());
    EXPECT_NE(m["message_id"].get<std::string>().find("@zenlor.example>"), std::string::npos);
    ASSERT_EQ(m["parts"].size(), 2u);
    const nlohmann::json& text = m["parts"][0];
    EXPECT_EQ(text["content_type"], "text/plain");
    EXPECT_EQ(text["charset"], "utf-8");
    EXPECT_NE(text["text"].get<std::string>().find(e.investor), std::string::npos) << "greets by name";
    const std::string& password = e.password;
    EXPECT_EQ(text["text"].get<std::string>().find(password), std::string::npos) << "never the password";
    const nlohmann::json& pdf = m["parts"][1];
    EXPECT_EQ(pdf["content_type"], "application/pdf");
    EXPECT_EQ(pdf["transfer_encoding"], "base64");
    EXPECT_EQ(pdf["disposition"], "attachment");
    EXPECT_EQ(pdf["filename"], e.fileName);
    const std::string bytes = attachment(m);
    EXPECT_EQ(bytes, readFile(out(std::string(e.sample) + ".pdf"))) << "the PDF written to --out";
    EXPECT_EQ(runProgram({"qpdf", "--password=" + password, "--check", pdf["attachment"]}).exitCode, 0);
    EXPECT_NE(runProgram({"qpdf", "--check", pdf["attachment"]}).exitCode, 0) << "not without the password";
    EXPECT_NE(pdfsig(pdf["attachment"], password).out.find("Signature Validation: Signature is Valid."),
              std::string::npos);
  }
  for (const nlohmann::json& m : messages)
    for (const std::string header : m["headers"])
      EXPECT_EQ(header.find("attacker"), std::string::npos) << "no injected address: " << header;
}

TEST_F(PostfixDelivery, SpeaksPlainSmtpToARelayOnThisMachine) {
  const PrivatePostfix postfix;
  const std::string data = dataFile("certificate");
  const RunResult done = run({"--mail", postfix.plainUrl()}, {data});
  EXPECT_EQ(done.exitCode, 0) << done.err;
  ASSERT_EQ(postfix.waitForMessages(1).size(), 1u) << postfix.log();
  EXPECT_EQ(lineOf(data)["mailed"], true);
}

TEST_F(PostfixDelivery, SendsNothingToAServerWhoseAuthorityIsUnknownUntilMailCaNamesIt) {
  const PrivatePostfix postfix(MailCertificate::FromOtherCa);
  const std::string data = dataFile("certificate");
  const std::string bytes = readFile(data);
  const RunResult refused = run({"--mail", postfix.tlsUrl()}, {data});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("Cannot send mail through " + postfix.tlsUrl() + ": SSL certificate problem"),
            std::string::npos)
      << refused.err;
  EXPECT_EQ(readFile(data), bytes) << "the data file is kept";
  EXPECT_FALSE(fileExists(out("certificate.pdf"))) << "nothing is made";
  EXPECT_TRUE(postfix.messages().empty());

  const RunResult trusted =
      run({"--mail", postfix.tlsUrl(), "--mail-ca", TestPki::shared().path("other-ca.pem")}, {data});
  EXPECT_EQ(trusted.exitCode, 0) << trusted.err;
  EXPECT_EQ(postfix.waitForMessages(1).size(), 1u) << postfix.log();
}

TEST_F(PostfixDelivery, RunsSharingAListMailEachDocumentOnce) {
  const PrivatePostfix postfix;
  constexpr int kDocuments = 16;
  std::string list;
  std::vector<std::string> files;
  for (int i = 0; i < kDocuments; ++i) {
    files.push_back(dataFile("certificate", "bill" + std::to_string(i)));
    list += files.back() + "\n";
  }
  writeFile(dir_ / "list", list);
  // Two shards of a job array, and a run over the whole list beside them:
  // the claims keep each document to one run.
  std::vector<std::unique_ptr<Child>> runs;
  for (const char* shard : {"0/2", "1/2", ""}) {
    std::vector<std::string> args{
        programPath(), "--batch",         "--jobs",      "2",      "--encrypt",        "--out",
        dir_ / "out",  "--from",          dir_ / "list", "--mail", postfix.plainUrl(), "--mail-from",
        kSender,       "--mail-to-field", "17"};
    if (*shard) args.insert(args.end(), {"--shard", shard});
    runs.push_back(std::make_unique<Child>(args, headlessEnvironment(dir_)));
  }
  for (auto& run : runs) EXPECT_EQ(run->wait(120), 0);
  for (const std::string& file : files) EXPECT_FALSE(fileExists(file)) << file;
  ASSERT_EQ(postfix.waitForMessages(kDocuments).size(), static_cast<std::size_t>(kDocuments)) << postfix.log();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const std::map<std::string, int> ids = messageIds(read(postfix.messages()));
  EXPECT_EQ(ids.size(), static_cast<std::size_t>(kDocuments));
  for (const auto& [id, count] : ids) EXPECT_EQ(count, 1) << id;
}

}  // namespace
}  // namespace bp::test
