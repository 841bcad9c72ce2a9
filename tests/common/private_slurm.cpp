#include "common/private_slurm.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace bp::test {

namespace {

const char* const kPrograms[] = {"mungekey", "munged", "slurmctld", "slurmd", "sbatch", "scontrol", "sinfo"};

// `count` different TCP ports on which nothing listens now: each is bound
// until all are chosen, so that the kernel cannot give one twice.
std::vector<int> freePorts(int count) {
  std::vector<int> sockets, ports;
  for (int i = 0; i < count; ++i) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd >= 0) sockets.push_back(fd);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
      break;
    ports.push_back(ntohs(address.sin_port));
  }
  for (const int fd : sockets) ::close(fd);
  if (static_cast<int>(ports.size()) != count) throw std::runtime_error("no free TCP ports for the Slurm daemons");
  return ports;
}

std::string shortHostName() {
  char name[256] = {};
  ::gethostname(name, sizeof name - 1);
  std::string host(name);
  return host.substr(0, host.find('.'));
}

// A number `key`=N from slurmd -C's line.
int valueIn(const std::string& text, const std::string& key) {
  std::smatch match;
  if (!std::regex_search(text, match, std::regex("\\b" + key + "=(\\d+)")))
    throw std::runtime_error("slurmd -C gives no " + key + ": " + text);
  return std::stoi(match[1]);
}

// slurm.conf for one node, this machine (`node`), every file of the daemons
// in `root`.
std::string slurmConf(const std::string& root, const std::string& node, const std::string& mungeSocket, int cpus,
                      int memory) {
  const std::vector<int> ports = freePorts(2);
  // clang-format off
  return "ClusterName=bptest\n"
         "SlurmctldHost=" + node + "(127.0.0.1)\n"
         "SlurmctldPort=" + std::to_string(ports[0]) + "\n"
         "SlurmdPort=" + std::to_string(ports[1]) + "\n"
         "AuthType=auth/munge\nCredType=cred/munge\n"
         "AuthInfo=socket=" + mungeSocket + "\n"
         "SlurmUser=root\nSlurmdUser=root\n"
         "StateSaveLocation=" + root + "/state\n"
         "SlurmdSpoolDir=" + root + "/spool\n"
         "SlurmctldPidFile=" + root + "/run/slurmctld.pid\n"
         "SlurmdPidFile=" + root + "/run/slurmd.pid\n"
         "SlurmctldLogFile=" + root + "/log/slurmctld.log\n"
         "SlurmdLogFile=" + root + "/log/slurmd.log\n"
         // No cgroups, accounting or mail: processes are tracked by their group.
         "ProctrackType=proctrack/pgid\nTaskPlugin=task/none\n"
         "JobAcctGatherType=jobacct_gather/none\nAccountingStorageType=accounting_storage/none\n"
         "JobCompType=jobcomp/none\nMpiDefault=none\nMailProg=/bin/true\n"
         "SelectType=select/cons_tres\nSelectTypeParameters=CR_Core\nSchedulerType=sched/backfill\n"
         // A task is started as soon as the one before has ended (by
         // default batch jobs wait for a pass every 3 s).
         "SchedulerParameters=batch_sched_delay=0\n"
         // Finished jobs stay known for the test's questions; a node
         // given more CPUs than the machine has is not drained.
         "MinJobAge=3600\nReturnToService=2\nSlurmdParameters=config_overrides\n"
         "NodeName=" + node + " NodeAddr=127.0.0.1 CPUs=" + std::to_string(cpus) +
         " RealMemory=" + std::to_string(memory) + " State=UNKNOWN\n"
         "PartitionName=test Nodes=" + node + " Default=YES MaxTime=INFINITE State=UP\n";
  // clang-format on
}

}  // namespace

std::string PrivateSlurm::unavailable() {
  if (::geteuid() != 0) return "a Slurm cluster of the test's own needs root (slurmd runs each job as its user)";
  for (const char* program : kPrograms)
    if (findProgram(program).empty())
      return std::string(program) + " is not installed (scripts/setup installs slurm-wlm and munge)";
  return "";
}

PrivateSlurm::PrivateSlurm(int leastCpus) : node_(shortHostName()) {
  const std::string root = dir_.path();
  for (const char* folder : {"munge", "state", "spool", "log", "run"}) dir_.folder(folder);
  const std::string socket = root + "/munge/munge.socket";
  conf_ = root + "/slurm.conf";

  const std::string key = root + "/munge/munge.key";
  const RunResult made = runProgram({findProgram("mungekey"), "--create", "--keyfile", key});
  if (made.exitCode != 0) throw std::runtime_error("mungekey failed: " + made.err);
  startDaemon(munged_,
              {findProgram("munged"), "--foreground", "--socket=" + socket, "--key-file=" + key,
               "--pid-file=" + root + "/run/munged.pid", "--seed-file=" + root + "/munge/munged.seed",
               "--log-file=" + root + "/log/munged.log"},
              "munged");
  if (!waitUntil([&] { return fileExists(socket) || !munged_->running(); }) || !munged_->running())
    throw std::runtime_error("munged did not start:\n" + logs());

  // The node as slurmd finds this machine.
  const RunResult hardware = runProgram({findProgram("slurmd"), "-C"});
  cpus_ = std::max(valueIn(hardware.out, "CPUs"), leastCpus);
  const int memory = valueIn(hardware.out, "RealMemory");

  writeFile(conf_, slurmConf(root, node_, socket, cpus_, memory));

  startDaemon(slurmctld_, {findProgram("slurmctld"), "-D", "-f", conf_}, "slurmctld");
  const auto answers = [&](const std::vector<std::string>& argv, const std::string& expected) {
    const RunResult run = runProgram(argv, clientEnvironment());
    return run.exitCode == 0 && run.out.find(expected) != std::string::npos;
  };
  if (!waitUntil(
          [&] {
            return !slurmctld_->running() || answers({findProgram("scontrol"), "ping"}, "is UP");
          },
          60) ||
      !slurmctld_->running())
    throw std::runtime_error("slurmctld did not start:\n" + logs());
  startDaemon(slurmd_, {findProgram("slurmd"), "-D", "-f", conf_, "-N", node_}, "slurmd");
  if (!waitUntil(
          [&] {
            return !slurmd_->running() || answers({findProgram("sinfo"), "-h", "-o", "%t"}, "idle");
          },
          60) ||
      !slurmd_->running())
    throw std::runtime_error("the node did not come up:\n" + logs());
}

PrivateSlurm::~PrivateSlurm() { stop(); }

void PrivateSlurm::startDaemon(std::unique_ptr<Child>& daemon, const std::vector<std::string>& argv,
                               const std::string& name) {
  daemon = std::make_unique<Child>(argv, clientEnvironment(), "", dir_ / ("log/" + name + ".stderr"));
}

void PrivateSlurm::stop() {
  for (auto* daemon : {&slurmd_, &slurmctld_, &munged_})
    if (*daemon) (*daemon)->terminate();
}

std::vector<pid_t> PrivateSlurm::daemons() const {
  std::vector<pid_t> pids;
  for (const auto* daemon : {&munged_, &slurmctld_, &slurmd_})
    if (*daemon) pids.push_back((*daemon)->pid());
  return pids;
}

EnvChanges PrivateSlurm::clientEnvironment() const { return {{"SLURM_CONF", conf_}}; }

std::vector<ArrayTask> PrivateSlurm::arrayTasks(long jobId) const {
  const RunResult run =
      runProgram({findProgram("scontrol"), "show", "job", "-o", std::to_string(jobId)}, clientEnvironment());
  std::vector<ArrayTask> tasks;
  std::istringstream in(run.out);
  for (std::string line; std::getline(in, line);) {
    std::smatch match;
    ArrayTask task;
    if (std::regex_search(line, match, std::regex(R"(\bArrayTaskId=(\d+)\b)"))) task.index = std::stoi(match[1]);
    if (std::regex_search(line, match, std::regex(R"(\bJobState=(\S+))"))) task.state = match[1];
    if (std::regex_search(line, match, std::regex(R"(\bExitCode=(\S+))"))) task.exitCode = match[1];
    if (task.index >= 0) tasks.push_back(task);
  }
  std::sort(tasks.begin(), tasks.end(), [](const ArrayTask& a, const ArrayTask& b) { return a.index < b.index; });
  return tasks;
}

std::string PrivateSlurm::logs() const {
  std::string text;
  for (const std::string& name : filesIn(dir_ / "log")) text += "--- " + name + "\n" + readFile(dir_ / ("log/" + name));
  return text;
}

std::vector<pid_t> processesIn(const std::string& folder) {
  std::vector<pid_t> found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = std::stoi(name);
    if (pid == ::getpid()) continue;
    const std::string cwd = std::filesystem::read_symlink(entry.path() / "cwd", error).string();
    std::string commandLine = readFile((entry.path() / "cmdline").string());
    std::replace(commandLine.begin(), commandLine.end(), '\0', ' ');
    if (cwd == folder || cwd.rfind(folder + "/", 0) == 0 || commandLine.find(folder) != std::string::npos)
      found.push_back(pid);
  }
  return found;
}

}  // namespace bp::test
