#include "signing/openssl_handles.h"

#include <openssl/err.h>

#include "data/failure.h"

namespace bp::signing {

const EVP_MD* sha256() {
  static EVP_MD* const fetched = EVP_MD_fetch(nullptr, "SHA256", nullptr);  // kept for the life of the process
  if (!fetched) throw data::Failure("Cannot sign: OpenSSL has no SHA-256");
  return fetched;
}

std::string lastOpenSslError() {
  const unsigned long code = ERR_peek_last_error();
  ERR_clear_error();
  if (code == 0) return {};
  const char* reason = ERR_reason_error_string(code);
  return reason ? reason : "error " + std::to_string(code);
}

}  // namespace bp::signing
