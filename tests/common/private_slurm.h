// A Slurm cluster of the test's own, one node on this machine: munged with a
// key made for it, slurmctld and slurmd with a slurm.conf written for them,
// every file (key, socket, state, spool, logs) in a temporary folder, and
// ports of their own. Nothing system-wide changes.
#pragma once
#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "common/child_process.h"
#include "common/temp_dir.h"

namespace bp::test {

// One task of a job array, as the controller tells it.
struct ArrayTask {
  int index = -1;        // ArrayTaskId
  std::string state;     // JobState: COMPLETED, FAILED, ...
  std::string exitCode;  // ExitCode, code:signal ("0:0")
};

class PrivateSlurm {
 public:
  // Why no cluster can be started here, or "" when one can: not root (slurmd
  // runs a job as its user), or a program of slurm-wlm or munge missing.
  static std::string unavailable();

  // Starts the daemons for a node with this machine's CPUs and memory as
  // slurmd reads them, but at least `leastCpus` CPUs (so that a task asking
  // for that many runs on a smaller machine), and waits until the node takes
  // jobs. Throws std::runtime_error, with the daemons' logs, when it does not.
  explicit PrivateSlurm(int leastCpus);
  ~PrivateSlurm();
  PrivateSlurm(const PrivateSlurm&) = delete;
  PrivateSlurm& operator=(const PrivateSlurm&) = delete;

  // Stops slurmd, slurmctld and munged, each by its process id, and waits
  // until each has ended.
  void stop();
  std::vector<pid_t> daemons() const;

  // SLURM_CONF, so that sbatch, scontrol and sinfo reach this cluster.
  EnvChanges clientEnvironment() const;

  // The tasks of job array `jobId`, by index.
  std::vector<ArrayTask> arrayTasks(long jobId) const;

  int cpus() const { return cpus_; }
  // The folder of the daemons' files.
  const std::string& folder() const { return dir_.path(); }
  // The daemons' logs, for a failure's message.
  std::string logs() const;

 private:
  void startDaemon(std::unique_ptr<Child>& daemon, const std::vector<std::string>& argv, const std::string& name);

  TempDir dir_;
  std::string conf_;
  std::string node_;
  int cpus_ = 0;
  std::unique_ptr<Child> munged_, slurmctld_, slurmd_;
};

// Process ids of the processes other than this one whose working folder or
// command line lies in `folder`.
std::vector<pid_t> processesIn(const std::string& folder);

}  // namespace bp::test
