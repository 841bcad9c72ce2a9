#include "mail_fixture.h"

#include <sstream>

#include "archive_files.h"

namespace bp::test {

std::string MailRun::dataFile(const std::string& sample, const std::string& name) {
  return copySample(in_, sample, name);
}

RunResult MailRun::run(const std::vector<std::string>& options, const std::vector<std::string>& files,
                       const EnvChanges& env) {
  std::vector<std::string> args{"--batch",
                                "--jobs",
                                "2",
                                "--encrypt",
                                "--out",
                                dir_ / "out",
                                "--report",
                                dir_ / "report.jsonl",
                                "--mail-from",
                                kSender,
                                "--mail-to-field",
                                "17"};
  args.insert(args.end(), options.begin(), options.end());
  args.insert(args.end(), files.begin(), files.end());
  EnvChanges all = headlessEnvironment(dir_);
  for (const auto& [name, value] : env) all[name] = value;
  return runApp(args, all);
}

std::vector<nlohmann::json> MailRun::report() const {
  std::vector<nlohmann::json> lines;
  if (!fileExists(dir_ / "report.jsonl")) return lines;
  std::istringstream in(readFile(dir_ / "report.jsonl"));
  for (std::string line; std::getline(in, line);) {
    nlohmann::json parsed = nlohmann::json::parse(line);
    if (!parsed.contains("run")) lines.push_back(std::move(parsed));  // not the line that begins a run
  }
  return lines;
}

nlohmann::json MailRun::lineOf(const std::string& dataFile) const {
  nlohmann::json found;
  for (const nlohmann::json& line : report())
    if (line["path"] == dataFile) found = line;
  return found;
}

std::vector<nlohmann::json> MailRun::read(const std::vector<std::string>& files) const {
  return readMessages(files, dir_.folder("attachments"));
}

std::string MailRun::attachment(const nlohmann::json& message) {
  for (const nlohmann::json& part : message["parts"])
    if (part["content_type"] == "application/pdf" && part["attachment"].is_string())
      return readFile(part["attachment"]);
  ADD_FAILURE() << "no PDF attachment in " << message.dump();
  return {};
}

std::map<std::string, int> messageIds(const std::vector<nlohmann::json>& messages) {
  std::map<std::string, int> ids;
  for (const nlohmann::json& message : messages) ++ids[message["message_id"].get<std::string>()];
  return ids;
}

}  // namespace bp::test
