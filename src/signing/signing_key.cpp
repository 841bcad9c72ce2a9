#include "signing/signing_key.h"

#include <openssl/err.h>
#include <openssl/pem.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "data/failure.h"

namespace bp::signing {

std::vector<X509Ptr> readCertificates(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rbe");
  if (!file) throw data::Failure("Cannot read the certificates in " + path + ": " + std::strerror(errno));
  std::vector<X509Ptr> certificates;
  while (X509* certificate = PEM_read_X509(file, nullptr, nullptr, nullptr)) certificates.emplace_back(certificate);
  std::fclose(file);
  ERR_clear_error();  // the end of the file reads as an error
  if (certificates.empty()) throw data::Failure("Cannot read the certificates in " + path + ": it holds none (PEM)");
  return certificates;
}

std::unique_ptr<SigningKey> openSigningKey(const SigningOptions& options, const Pin& pin) {
  std::unique_ptr<SigningKey> key =
      options.inToken()
          ? openTokenKey(options.key, options.modulePath.empty() ? kDefaultPkcs11Module : options.modulePath, pin)
          : openPkcs12Key(options.key, pin);
  if (!options.chainPath.empty())
    for (X509Ptr& certificate : readCertificates(options.chainPath)) key->addToChain(std::move(certificate));
  return key;
}

}  // namespace bp::signing
