#include "common/private_cups.h"

#include <cups/cups.h>
#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>

namespace bp::test {

namespace {

// cupsd and the administration tools are in /usr/sbin.
std::string programPathOf(const std::string& name) {
  const std::string path = findProgram(name);
  return path.empty() ? name : path;
}

// Called with no arguments it names itself; otherwise it copies the job's
// document (argument 6 or standard input) and records title and copies.
constexpr const char* kBackend = R"(#!/bin/sh
if [ $# -eq 0 ]; then echo 'direct keep "Unknown" "Keeps every job"'; exit 0; fi
dir=${DEVICE_URI#keep:}
if [ -n "$6" ]; then cp "$6" "$dir/.job-$1" || exit 1; else cat > "$dir/.job-$1" || exit 1; fi
mv "$dir/.job-$1" "$dir/job-$1.pdf"
printf 'title=%s\ncopies=%s\n' "$3" "$4" > "$dir/.job-$1.txt"
mv "$dir/.job-$1.txt" "$dir/job-$1.txt"
exit 0
)";

http_t* connectTo(const std::string& socket) {
  return httpConnect2(socket.c_str(), ippPort(), nullptr, AF_LOCAL, HTTP_ENCRYPTION_NEVER, 1, 1000, nullptr);
}

std::string valueOf(const std::string& record, const std::string& key) {
  const std::size_t at = record.find(key + "=");
  if (at == std::string::npos) return {};
  const std::size_t start = at + key.size() + 1;
  return record.substr(start, record.find('\n', start) - start);
}

}  // namespace

PrivateCups::PrivateCups() {
  const std::string root = dir_.path();
  socket_ = root + "/cups.sock";
  for (const char* folder : {"etc", "state", "cache", "spool", "tmp", "log"}) dir_.folder(folder);
  const std::string bin = dir_.folder("bin");
  for (const char* link : {"filter", "daemon", "driver", "cgi-bin", "monitor", "notifier"})
    std::filesystem::create_symlink(std::string("/usr/lib/cups/") + link, bin + "/" + link);
  const std::string backend = dir_.folder("bin/backend") + "/keep";
  writeFile(backend, kBackend);
  ::chmod(backend.c_str(), 0700);  // a backend only its owner may run runs as root
  clientRoot_ = dir_.folder("client");
  writeFile(clientRoot_ + "/client.conf", "");
  dir_.folder("home");
  dir_.folder("runtime", 0700);

  writeFile(root + "/etc/cupsd.conf",
            "Listen " + socket_ +
                "\n"
                "Browsing No\nWebInterface No\nDefaultAuthType None\nLogLevel warn\n"
                "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n</Policy>\n");
  writeFile(root + "/etc/cups-files.conf", "ServerRoot " + root + "/etc\nServerBin " + bin + "\nStateDir " + root +
                                               "/state\nCacheDir " + root + "/cache\nRequestRoot " + root +
                                               "/spool\nTempDir " + root + "/tmp\nAccessLog " + root +
                                               "/log/access_log\nErrorLog " + root + "/log/error_log\nPageLog " + root +
                                               "/log/page_log\nPrintcap " + root + "/printcap\n");

  daemon_ =
      std::make_unique<Child>(std::vector<std::string>{programPathOf("cupsd"), "-f", "-c", root + "/etc/cupsd.conf",
                                                       "-s", root + "/etc/cups-files.conf"},
                              EnvChanges{}, "", root + "/log/cupsd.stderr");
  const bool up = waitUntil([this] {
    if (!daemon_->running()) return true;
    http_t* http = connectTo(socket_);
    if (http) httpClose(http);
    return http != nullptr;
  });
  if (!up || !daemon_->running())
    throw std::runtime_error("the private CUPS scheduler did not start: " + readFile(root + "/log/cupsd.stderr") +
                             readFile(root + "/log/error_log"));
}

PrivateCups::~PrivateCups() { stop(); }

bool PrivateCups::running() const { return daemon_ && daemon_->running(); }

void PrivateCups::stop() {
  if (daemon_) daemon_->terminate();
}

EnvChanges PrivateCups::clientEnvironment() const {
  return {{"CUPS_SERVER", socket_},  {"CUPS_SERVERROOT", clientRoot_},
          {"HOME", dir_ / "home"},   {"XDG_RUNTIME_DIR", dir_ / "runtime"},
          {"PRINTER", std::nullopt}, {"LPDEST", std::nullopt}};
}

void PrivateCups::admin(std::vector<std::string> argv) const {
  argv[0] = programPathOf(argv[0]);
  const RunResult run = runProgram(argv, clientEnvironment());
  if (run.exitCode != 0) throw std::runtime_error(argv[0] + " failed: " + run.err);
}

void PrivateCups::addQueue(const std::string& name) {
  const std::string out = dir_.folder("out-" + name);
  admin({"lpadmin", "-p", name, "-E", "-v", "keep:" + out, "-m", "raw"});
}

void PrivateCups::setDefault(const std::string& name) { admin({"lpadmin", "-d", name}); }

void PrivateCups::rejectJobs(const std::string& name) { admin({"cupsreject", name}); }

std::vector<ReceivedJob> PrivateCups::received(const std::string& queue) const {
  std::vector<ReceivedJob> jobs;
  const std::string out = dir_ / ("out-" + queue);
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(out, error)) {
    const std::string path = entry.path().string();
    if (entry.path().extension() != ".txt" || entry.path().filename().string().front() == '.') continue;
    const std::string record = readFile(path);
    jobs.push_back({path.substr(0, path.size() - 4) + ".pdf", valueOf(record, "title"), valueOf(record, "copies")});
  }
  return jobs;
}

std::vector<SchedulerJob> PrivateCups::jobs(const std::string& queue) const {
  std::vector<SchedulerJob> result;
  http_t* http = connectTo(socket_);
  if (!http) return result;
  cups_job_t* jobs = nullptr;
  const int count = cupsGetJobs2(http, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
  for (int i = 0; i < count; ++i)
    result.push_back({jobs[i].id, jobs[i].title ? jobs[i].title : "", jobs[i].state == IPP_JSTATE_COMPLETED});
  cupsFreeJobs(count, jobs);
  httpClose(http);
  return result;
}

}  // namespace bp::test
