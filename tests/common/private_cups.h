// A CUPS scheduler of the test's own: private configuration, a local socket in a
// temporary folder, and queues whose backend keeps every job it receives.
// Nothing system-wide changes.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "common/child_process.h"
#include "common/temp_dir.h"

namespace bp::test {

// A job as the backend received it.
struct ReceivedJob {
  std::string file;   // the job's document as the printer would get it
  std::string title;  // job name handed to the backend
  std::string copies;
};

// A job as the scheduler reports it.
struct SchedulerJob {
  int id = 0;
  std::string name;
  bool completed = false;
};

class PrivateCups {
 public:
  PrivateCups();  // starts the scheduler and waits until it answers
  ~PrivateCups();

  bool running() const;
  void stop();

  void addQueue(const std::string& name);
  void setDefault(const std::string& name);
  void rejectJobs(const std::string& name);

  const std::string& socket() const { return socket_; }
  // CUPS_SERVER and the rest, so clients find this scheduler and nothing else.
  EnvChanges clientEnvironment() const;

  std::vector<ReceivedJob> received(const std::string& queue) const;
  // Every job of the queue (which-jobs all), from the scheduler.
  std::vector<SchedulerJob> jobs(const std::string& queue) const;

 private:
  void admin(std::vector<std::string> argv) const;

  TempDir dir_;
  std::string socket_;
  std::string clientRoot_;
  std::unique_ptr<Child> daemon_;
};

}  // namespace bp::test
