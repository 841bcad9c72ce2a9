// A message that may have reached the mail server: it went out whole and the
// server's reply to it did not come in time. Trying it again could deliver it
// twice, so it is not tried again in the run; the next run sends it, with the
// same Message-ID.
#pragma once
#include "data/failure.h"

namespace bp::mail {

class MaybeDelivered : public data::ServiceFailure {
 public:
  using data::ServiceFailure::ServiceFailure;
};

}  // namespace bp::mail
