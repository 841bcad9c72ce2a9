// Failures of outside services in a row, as the run sees its outcomes (those
// of every worker, in the order they come): after kLimit failures of the same
// service with no document done between them, the run stops handing out data
// files, so that an authority that hangs costs a few of its timeouts, not one
// for every document of the run. Other failures neither count nor break the
// row: only a document done shows that the services work.
#pragma once
#include <string>

#include "batch/outcome.h"

namespace bp::batch {

class ServiceStreak {
 public:
  static constexpr int kLimit = 5;

  // Counts the outcome; true once a service has failed kLimit times in a row.
  bool count(const Outcome& outcome);
  // "Stopped after 5 failures in a row of <service>: <its last error>"
  std::string message() const;

 private:
  std::string service_;
  std::string lastError_;
  int failures_ = 0;
};

}  // namespace bp::batch
