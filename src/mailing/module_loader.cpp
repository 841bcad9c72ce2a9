#include "data/program_module.h"
#include "mailing/mailing_module.h"

namespace bp::mailing {

const MailingModule& module() {
  // A failed load throws out of the initialisation: the next use tries again.
  static const MailingModule& loaded =
      *static_cast<const MailingModule*>(data::loadProgramModule("billprintzenlor-mail.so", kModuleEntry, "mailing"));
  return loaded;
}

}  // namespace bp::mailing
