#include "mail/run_inputs.h"

#include <fstream>
#include <optional>

#include "data/failure.h"
#include "text/codec.h"

namespace bp::mail {

namespace {

constexpr std::size_t kMaxTextBytes = std::size_t{64} * 1024;

}  // namespace

data::Secret readPassword(const MailOptions& options) {
  // Out of the environment in any case: the run's processes never hold it there.
  std::optional<data::Secret> fromEnvironment = data::takeSecretFromEnvironment(kPasswordVariable);
  if (options.user.empty()) return {};
  if (!options.passwordPath.empty()) return data::readSecretLine(options.passwordPath, "mail password file");
  if (fromEnvironment) return std::move(*fromEnvironment);
  throw data::Failure(std::string("The mail server's password for ") + options.user +
                      " is not given: use --mail-password-file or " + kPasswordVariable);
}

std::string readOwnText(const std::string& path) {
  const std::string cannot = "Cannot use the mail text " + path + ": ";
  std::ifstream file(path, std::ios::binary);
  if (!file) throw data::Failure(cannot + "it cannot be read");
  std::string bytes;
  char piece[4096];
  while (file.read(piece, sizeof piece) || file.gcount() > 0) {
    bytes.append(piece, static_cast<std::size_t>(file.gcount()));
    if (bytes.size() > kMaxTextBytes) throw data::Failure(cannot + "it is larger than 64 KB");
  }
  if (file.bad()) throw data::Failure(cannot + "it cannot be read");
  if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
  if (!text::isUtf8(bytes)) throw data::Failure(cannot + "it is not UTF-8");
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    text += bytes[i] == '\r' ? '\n' : bytes[i];
  }
  if (text.find_first_not_of(" \t\n") == std::string::npos) throw data::Failure(cannot + "it is empty");
  return text;
}

}  // namespace bp::mail
