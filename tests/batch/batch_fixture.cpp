#include "batch_fixture.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace bp::test {

std::map<std::string, std::vector<ReportLine>> readReport(const std::string& path) {
  std::map<std::string, std::vector<ReportLine>> lines;
  std::istringstream in(fileExists(path) ? readFile(path) : std::string());
  std::string text;
  while (std::getline(in, text)) {
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
    EXPECT_FALSE(o.isEmpty()) << "not a JSON object: " << text;
    if (o.contains("run") || o.contains("print_file")) continue;  // a run's first line, a print file's
    ReportLine line;
    line.path = o["path"].toString().toStdString();
    line.status = o["status"].toString().toStdString();
    line.kindKnown = o["kind"].isString();
    line.kind = o["kind"].toString().toStdString();
    line.pages = o["pages"].toInt(-1);
    line.output = o["output"].toString().toStdString();
    line.error = o["error"].toString().toStdString();
    line.sequence = o["sequence"].toInt();
    if (o.contains("path_base64"))
      line.pathBytes = QByteArray::fromBase64(o["path_base64"].toString().toLatin1()).toStdString();
    EXPECT_TRUE(o["ms"].isDouble()) << text;
    lines[line.path].push_back(line);
  }
  return lines;
}

std::vector<PrintFileLine> readPrintFileLines(const std::string& path) {
  std::vector<PrintFileLine> lines;
  std::istringstream in(fileExists(path) ? readFile(path) : std::string());
  for (std::string text; std::getline(in, text);) {
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
    if (!o.contains("print_file")) continue;
    PrintFileLine line;
    line.path = o["print_file"].toString().toStdString();
    line.manifest = o["manifest"].toString().toStdString();
    line.sha256 = o["sha256"].toString().toStdString();
    line.printer = o["printer"].toString().toStdString();
    line.error = o["error"].toString().toStdString();
    line.mailpieces = o["mailpieces"].toInt();
    line.pages = o["pages"].toInt();
    line.sheets = o["sheets"].toInt();
    line.job = o["job"].toInt();
    lines.push_back(line);
  }
  return lines;
}

std::string shownOnATerminal(const std::string& command, const TempDir& dir) {
  const RunResult run = runProgram({"script", "-qec", command, dir / "typescript"}, headlessEnvironment(dir));
  EXPECT_EQ(run.exitCode, 0) << run.err;
  return readFile(dir / "typescript");
}

std::vector<pid_t> childrenOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  std::vector<pid_t> children;
  for (pid_t child; in >> child;) children.push_back(child);
  return children;
}

RunResult runBatch(const std::vector<std::string>& args, const EnvChanges& env, double limitSeconds) {
  std::vector<std::string> argv{programPath(), "--batch"};
  argv.insert(argv.end(), args.begin(), args.end());
  return runProgram(argv, env, limitSeconds);
}

std::string sampleBytes(const std::string& name) { return readFile(BP_SOURCE_DIR "/examples/" + name + ".txt"); }

std::string longStatement(int pages) {
  // The long sample: 12 pages, most of them transactions (record type 3).
  const std::string sample = sampleBytes("statement-long");
  std::istringstream in(sample);
  std::string head, transactions, line;
  while (std::getline(in, line)) (line.rfind("\"3\"", 0) == 0 ? transactions : head) += line + "\n";
  std::string bytes = head;
  for (int i = 0; i < std::max(1, pages / 10); ++i) bytes += transactions;
  return bytes;
}

}  // namespace bp::test
