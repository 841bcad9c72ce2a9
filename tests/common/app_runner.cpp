#include "common/app_runner.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <regex>

#include "common/test_tools.h"
#include "text/codec.h"

namespace bp::test {

namespace {

// One record line: every field in quotes, joined by the delimiter.
std::string record(const std::vector<std::string>& fields, const std::string& delimiter, const std::string& quote) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += delimiter;
    line += quote + text::toGb(std::string_view(fields[i])) + quote;
  }
  return line;
}

std::vector<std::string> fields(int count, std::initializer_list<std::pair<int, std::string>> values) {
  std::vector<std::string> result(static_cast<std::size_t>(count));
  for (const auto& [field, value] : values) result[static_cast<std::size_t>(field - 1)] = value;
  return result;
}

}  // namespace

std::string programPath() { return BP_BINARY_DIR "/src/app/BillPrintZENLOR"; }

EnvChanges headlessEnvironment(const TempDir& dir) {
  const std::string client = dir.folder("cups-client");
  writeFile(client + "/client.conf", "");
  return {
      {"DISPLAY", std::nullopt},   {"WAYLAND_DISPLAY", std::nullopt}, {"QT_QPA_PLATFORM", std::nullopt},
      {"PRINTER", std::nullopt},   {"LPDEST", std::nullopt},          {"CUPS_SERVER", dir / "no-scheduler.sock"},
      {"CUPS_SERVERROOT", client}, {"HOME", dir.folder("home")},      {"XDG_RUNTIME_DIR", dir.folder("runtime", 0700)},
  };
}

RunResult runApp(const std::vector<std::string>& args, const EnvChanges& env, const std::string& cwd) {
  std::vector<std::string> argv{programPath()};
  argv.insert(argv.end(), args.begin(), args.end());
  return runProgram(argv, env, 60, cwd);
}

std::string BillFile::bytes() const {
  if (empty) return {};
  std::string text = kind + "\r\n" + mode + "\r\n" + startDate + "\r\n" + endDate + "\r\n";
  if (!records) return text;
  text += record(fields(41, {{1, "1"},
                             {4, "张三丰先生"},
                             {5, "上海市浦东新区世纪大道100号"},
                             {6, "200120"},
                             {7, kInvestorName},
                             {8, "个人"},
                             {10, "ZL0001234567"},
                             {11, "澄岳直销中心"},
                             {13, "身份证"},
                             {14, "310101198001011234"},
                             {15, "021-12345678"},
                             {27, "20080102"},
                             {39, "ZL0001234567"},
                             {40, "Zhang Sanfeng"},
                             {41, "310101198001011234"}}),
                 delimiter, quote) +
          "\r\n";
  text += record(fields(27, {{1, "2"},
                             {2, "000001"},
                             {3, "澄岳成长混合"},
                             {5, "红利再投资"},
                             {6, "1000.00"},
                             {10, "1.2345"},
                             {12, "1234.50"},
                             {13, "澄岳直销中心"},
                             {27, "人民币"}}),
                 delimiter, quote) +
          "\r\n";
  text += record(fields(29, {{1, "3"},
                             {5, "1000.00"},
                             {7, "20080415"},
                             {9, "申购"},
                             {11, "澄岳成长混合"},
                             {13, "1000.00"},
                             {14, "810.00"},
                             {15, "15.00"},
                             {16, "1.2160"},
                             {17, "澄岳直销中心"},
                             {29, "人民币"}}),
                 delimiter, quote) +
          "\r\n";
  return text;
}

std::string PageDump::documentName() const {
  if (!valid) return "";
  if (title == kConfirmationTitle) return "confirmation";
  if (title != kCertificateTitle) return "";
  // The statement and the certificate share their title; only the statement
  // has a transactions section.
  return bands.contains("GroupFooterBand1") ? "statement" : "certificate";
}

PageDump readDump(const std::string& path) {
  PageDump dump;
  if (!fileExists(path)) return dump;
  const std::string json = readFile(path);
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(json), &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return dump;
  const QJsonObject root = document.object();
  dump.valid = true;
  dump.title = root.value("title").toString().toStdString();
  const QJsonArray pages = root.value("pages").toArray();
  dump.pages = static_cast<int>(pages.size());
  for (const auto& page : pages) {
    for (const auto& band : page.toObject().value("bands").toArray())
      dump.bands.insert(band.toObject().value("name").toString().toStdString());
    for (const auto& item : page.toObject().value("items").toArray())
      dump.texts += item.toObject().value("text").toString().toStdString() + "\n";
  }
  return dump;
}

PdfInfo pdfInfo(const std::string& path) {
  expectSoundPdf(path);
  PdfInfo info;
  const RunResult run = runProgram({"pdfinfo", path});
  std::smatch match;
  if (std::regex_search(run.out, match, std::regex(R"(Pages:\s+(\d+))"))) info.pages = std::stoi(match[1]);
  if (std::regex_search(run.out, match, std::regex(R"(Page size:\s+([^\n]*))"))) info.pageSize = match[1];
  if (std::regex_search(run.out, match, std::regex(R"(Title:\s+([^\n]*))"))) info.title = match[1];
  return info;
}

}  // namespace bp::test
