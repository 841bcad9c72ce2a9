// bp_test_tsa: a time-stamping authority (RFC 3161) over HTTP/1.1 on the
// loopback interface, for the signing tests and benchmarks.
//
//   bp_test_tsa --cert tsa.pem --key tsa.key --chain root.pem --port-file FILE [--mode MODE]
//               [--other-cert PEM --other-key PEM] [--good-first N] [--good-imprints N]
//
// Listens on 127.0.0.1 at a port the kernel chooses and writes its number to
// FILE (whole: written beside it, then renamed). Answers each POST of an
// application/timestamp-query body with an application/timestamp-reply made by
// OpenSSL's TS_RESP_CTX (as `openssl ts -reply` does): policy 1.2.3.4.1,
// SHA-256/384/512 imprints, serial numbers counting from 1. Connections stay
// open for further requests (one thread each). Modes for the failure cases:
//   good           valid replies
//   named          valid replies whose tokens name the authority (the tsa
//                  field, as `openssl ts -reply` with tsa_name = yes)
//   other-signer   the token of a valid reply signed again, by --other-cert
//                  with --other-key (a certificate that the context would not
//                  take as an authority's, say one without the timeStamping use)
//   garbage        200 with bytes that are no time-stamp reply
//   oversized      200 with 70,000 bytes
//   error          500
//   wrong-nonce    a valid token for the request with its nonce plus one (a
//                  request without a nonce gets nonce 1)
//   wrong-imprint  a valid token over another imprint (first byte inverted)
//   silent         accepts connections and never answers
// With --good-first N, the first N requests (over all connections) are
// answered as in good, and only the later ones as the mode says. With
// --good-imprints N, so are the first N and every later request for an
// imprint that one of them asked for: a program whose processes each check
// their key with a token over the same fixed value has each check answered,
// whichever of its processes asks first and whatever it asks between.
// Ends on SIGTERM or SIGINT.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/bn.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ts.h>
#include <openssl/x509.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

namespace {

enum class Mode { Good, Named, OtherSigner, Garbage, Oversized, Error, WrongNonce, WrongImprint, Silent };

const std::map<std::string, Mode> kModes = {{"good", Mode::Good},
                                            {"named", Mode::Named},
                                            {"other-signer", Mode::OtherSigner},
                                            {"garbage", Mode::Garbage},
                                            {"oversized", Mode::Oversized},
                                            {"error", Mode::Error},
                                            {"wrong-nonce", Mode::WrongNonce},
                                            {"wrong-imprint", Mode::WrongImprint},
                                            {"silent", Mode::Silent}};

constexpr size_t kMaxHeader = size_t{16} * 1024;
constexpr size_t kMaxBody = size_t{1024} * 1024;

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "bp_test_tsa: %s\n", what.c_str());
  ERR_print_errors_fp(stderr);
  std::exit(1);
}

// The TSA's key, certificate and chain, loaded once and shared (read only) by
// every connection.
struct Signer {
  X509* cert = nullptr;
  EVP_PKEY* key = nullptr;
  STACK_OF(X509) * chain = nullptr;
  X509* otherCert = nullptr;  // other-signer: who signs the tokens instead
  EVP_PKEY* otherKey = nullptr;
};

BIO* openFile(const std::string& path) {
  BIO* bio = BIO_new_file(path.c_str(), "r");
  if (!bio) fail("cannot read " + path);
  return bio;
}

// A certificate and its key from PEM files.
void loadPair(const std::string& certPath, const std::string& keyPath, X509*& cert, EVP_PKEY*& key) {
  BIO* bio = openFile(certPath);
  cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
  BIO_free(bio);
  bio = openFile(keyPath);
  key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
  BIO_free(bio);
  if (!cert || !key) fail("no certificate in " + certPath + " or no key in " + keyPath);
  if (X509_check_private_key(cert, key) != 1) fail("the key does not belong to the certificate");
}

Signer loadSigner(const std::string& certPath, const std::string& keyPath, const std::string& chainPath) {
  Signer signer;
  loadPair(certPath, keyPath, signer.cert, signer.key);
  BIO* bio = nullptr;
  signer.chain = sk_X509_new_null();
  if (!chainPath.empty()) {
    bio = openFile(chainPath);
    while (X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) sk_X509_push(signer.chain, cert);
    BIO_free(bio);
    ERR_clear_error();  // the end of the file
  }
  return signer;
}

std::atomic<uint64_t> serialCounter{0};

ASN1_INTEGER* nextSerial(TS_RESP_CTX*, void*) {
  ASN1_INTEGER* serial = ASN1_INTEGER_new();
  if (serial) ASN1_INTEGER_set_uint64(serial, ++serialCounter);
  return serial;
}

using ContextPtr = std::unique_ptr<TS_RESP_CTX, decltype(&TS_RESP_CTX_free)>;

// One context for each connection: a TS_RESP_CTX holds the request it answers.
ContextPtr makeContext(const Signer& signer, bool named) {
  ContextPtr ctx(TS_RESP_CTX_new(), TS_RESP_CTX_free);
  ASN1_OBJECT* policy = OBJ_txt2obj("1.2.3.4.1", 1);
  const bool ok = ctx && policy && TS_RESP_CTX_set_signer_cert(ctx.get(), signer.cert) &&
                  TS_RESP_CTX_set_signer_key(ctx.get(), signer.key) && TS_RESP_CTX_set_certs(ctx.get(), signer.chain) &&
                  TS_RESP_CTX_set_def_policy(ctx.get(), policy) &&
                  TS_RESP_CTX_set_signer_digest(ctx.get(), EVP_sha256()) &&
                  TS_RESP_CTX_set_ess_cert_id_digest(ctx.get(), EVP_sha256()) &&
                  TS_RESP_CTX_add_md(ctx.get(), EVP_sha256()) && TS_RESP_CTX_add_md(ctx.get(), EVP_sha384()) &&
                  TS_RESP_CTX_add_md(ctx.get(), EVP_sha512()) && TS_RESP_CTX_set_accuracy(ctx.get(), 1, 0, 0);
  ASN1_OBJECT_free(policy);
  if (!ok) fail("cannot set up the time-stamp context");
  TS_RESP_CTX_set_serial_cb(ctx.get(), nextSerial, nullptr);
  if (named) TS_RESP_CTX_add_flags(ctx.get(), TS_TSA_NAME);
  return ctx;
}

// The response with its token signed again by the other signer: the same
// TSTInfo in a SignedData of that signer, with the chain.
void resign(TS_RESP* response, const Signer& signer) {
  TS_TST_INFO* info = TS_RESP_get_tst_info(response);
  unsigned char* der = nullptr;
  const int length = info ? i2d_TS_TST_INFO(info, &der) : -1;
  BIO* content = length > 0 ? BIO_new_mem_buf(der, length) : nullptr;
  constexpr unsigned kFlags = CMS_PARTIAL | CMS_BINARY | CMS_NOSMIMECAP;
  CMS_ContentInfo* cms = content ? CMS_sign(nullptr, nullptr, signer.chain, nullptr, kFlags) : nullptr;
  const bool signedAgain = cms && CMS_set1_eContentType(cms, OBJ_nid2obj(NID_id_smime_ct_TSTInfo)) &&
                           CMS_add1_signer(cms, signer.otherCert, signer.otherKey, EVP_sha256(), kFlags | CMS_CADES) &&
                           CMS_final(cms, content, nullptr, kFlags);
  unsigned char* cmsDer = nullptr;
  const int cmsLength = signedAgain ? i2d_CMS_ContentInfo(cms, &cmsDer) : -1;
  const unsigned char* p = cmsDer;
  PKCS7* token = cmsLength > 0 ? d2i_PKCS7(nullptr, &p, cmsLength) : nullptr;
  TS_TST_INFO* copy = token ? TS_TST_INFO_dup(info) : nullptr;
  if (!copy) fail("cannot sign the token again");
  TS_RESP_set_tst_info(response, token, copy);
  OPENSSL_free(cmsDer);
  CMS_ContentInfo_free(cms);
  BIO_free(content);
  OPENSSL_free(der);
}

// The DER reply to a DER query; a query that is no TS request gets a
// rejection, as from any TSA. Empty when OpenSSL cannot make a reply at all.
// With `resigned`, a granted token is signed again by the other signer.
std::string reply(TS_RESP_CTX* ctx, const std::string& query, const Signer* resigned = nullptr) {
  BIO* in = BIO_new_mem_buf(query.data(), static_cast<int>(query.size()));
  TS_RESP* response = in ? TS_RESP_create_response(ctx, in) : nullptr;
  BIO_free(in);
  if (response && resigned && TS_RESP_get_tst_info(response)) resign(response, *resigned);
  unsigned char* der = nullptr;
  const int length = response ? i2d_TS_RESP(response, &der) : -1;
  TS_RESP_free(response);
  std::string result;
  if (length > 0) result.assign(reinterpret_cast<char*>(der), static_cast<size_t>(length));
  OPENSSL_free(der);
  if (result.empty()) ERR_print_errors_fp(stderr);
  return result;
}

std::string bytesOf(const ASN1_STRING* string) {
  return std::string(reinterpret_cast<const char*>(ASN1_STRING_get0_data(string)),
                     static_cast<size_t>(ASN1_STRING_length(string)));
}

// The hash the query asks a token over; "" when it is no TS request.
std::string imprintOf(const std::string& query) {
  const auto* p = reinterpret_cast<const unsigned char*>(query.data());
  TS_REQ* request = d2i_TS_REQ(nullptr, &p, static_cast<long>(query.size()));
  if (!request) return "";
  std::string imprint = bytesOf(TS_MSG_IMPRINT_get_msg(TS_REQ_get_msg_imprint(request)));
  TS_REQ_free(request);
  return imprint;
}

// The query with its nonce or its imprint changed; unchanged when it is no TS request.
std::string altered(const std::string& query, Mode mode) {
  const auto* p = reinterpret_cast<const unsigned char*>(query.data());
  TS_REQ* request = d2i_TS_REQ(nullptr, &p, static_cast<long>(query.size()));
  if (!request) return query;
  if (mode == Mode::WrongNonce) {
    const ASN1_INTEGER* nonce = TS_REQ_get_nonce(request);
    BIGNUM* number = nonce ? ASN1_INTEGER_to_BN(nonce, nullptr) : BN_new();
    BN_add_word(number, 1);
    ASN1_INTEGER* changed = BN_to_ASN1_INTEGER(number, nullptr);
    TS_REQ_set_nonce(request, changed);
    ASN1_INTEGER_free(changed);
    BN_free(number);
  } else {
    TS_MSG_IMPRINT* imprint = TS_REQ_get_msg_imprint(request);
    std::string bytes = bytesOf(TS_MSG_IMPRINT_get_msg(imprint));
    if (!bytes.empty()) bytes[0] = static_cast<char>(~bytes[0]);
    TS_MSG_IMPRINT_set_msg(imprint, reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  }
  unsigned char* der = nullptr;
  const int length = i2d_TS_REQ(request, &der);
  TS_REQ_free(request);
  std::string result = length > 0 ? std::string(reinterpret_cast<char*>(der), static_cast<size_t>(length)) : query;
  OPENSSL_free(der);
  return result;
}

struct Request {
  std::string method;
  std::string version;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;

  std::string header(const std::string& name) const {
    const auto found = headers.find(name);
    return found == headers.end() ? "" : found->second;
  }
};

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::string trimmed(const std::string& text) {
  const size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string::npos) return "";
  return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

bool sendAll(int fd, const std::string& bytes) {
  for (size_t sent = 0; sent < bytes.size();) {
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

// The HTTP side of one connection: requests read one after the other.
class Connection {
 public:
  explicit Connection(int fd) : fd_(fd) {}
  ~Connection() { ::close(fd_); }

  // The next request; nothing when the peer closed the connection or sent
  // something that is no HTTP request with a Content-Length body (answered,
  // where it can be, with an error status).
  std::optional<Request> next() {
    size_t end;
    while ((end = buffer_.find("\r\n\r\n")) == std::string::npos) {
      if (buffer_.size() > kMaxHeader) return refuse("431 Request Header Fields Too Large");
      if (!readMore()) return std::nullopt;
    }
    Request request;
    std::string head = buffer_.substr(0, end + 2);
    buffer_.erase(0, end + 4);
    size_t line = head.find("\r\n");
    const std::string first = head.substr(0, line);
    const size_t space1 = first.find(' '), space2 = first.rfind(' ');
    if (space1 == std::string::npos || space1 == space2) return refuse("400 Bad Request");
    request.method = first.substr(0, space1);
    request.version = first.substr(space2 + 1);
    for (size_t at = line + 2; at < head.size(); at = line + 2) {
      line = head.find("\r\n", at);
      const std::string field = head.substr(at, line - at);
      const size_t colon = field.find(':');
      if (colon == std::string::npos) return refuse("400 Bad Request");
      request.headers[lower(trimmed(field.substr(0, colon)))] = trimmed(field.substr(colon + 1));
    }
    if (!request.header("transfer-encoding").empty()) return refuse("411 Length Required");
    const std::string length = request.header("content-length");
    char* rest = nullptr;
    const unsigned long long size = length.empty() ? 0 : std::strtoull(length.c_str(), &rest, 10);
    if (!length.empty() && (rest == length.c_str() || *rest != '\0')) return refuse("400 Bad Request");
    if (size > kMaxBody) return refuse("413 Content Too Large");
    if (lower(request.header("expect")) == "100-continue" && buffer_.size() < size &&
        !sendAll(fd_, "HTTP/1.1 100 Continue\r\n\r\n"))
      return std::nullopt;
    while (buffer_.size() < size)
      if (!readMore()) return std::nullopt;
    request.body = buffer_.substr(0, size);
    buffer_.erase(0, size);
    return request;
  }

  bool answer(const std::string& status, const std::string& type, const std::string& body, bool keepOpen) const {
    std::string text = "HTTP/1.1 " + status + "\r\nContent-Type: " + type +
                       "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
    if (!keepOpen) text += "Connection: close\r\n";
    return sendAll(fd_, text + "\r\n" + body);
  }

  // Reads until the peer closes the connection.
  void drain() {
    while (readMore()) buffer_.clear();
  }

 private:
  bool readMore() {
    char chunk[16 * 1024];
    const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
    if (n <= 0) return false;
    buffer_.append(chunk, static_cast<size_t>(n));
    return true;
  }

  std::optional<Request> refuse(const std::string& status) const {
    answer(status, "text/plain", status + "\n", false);
    return std::nullopt;
  }

  int fd_;
  std::string buffer_;
};

// The requests answered as in good whatever the mode (--good-first, --good-imprints).
struct GoodAnswers {
  long first = 0;
  long imprints = 0;
  bool any() const { return first > 0 || imprints > 0; }
};

std::atomic<long> requestsSeen{0};
std::mutex goodImprintsMutex;
std::set<std::string> goodImprints;  // those of the first --good-imprints requests

bool answeredAsGood(const std::string& query, const GoodAnswers& good) {
  const long seen = ++requestsSeen;
  if (seen <= good.first) return true;
  if (good.imprints == 0) return false;
  const std::string imprint = imprintOf(query);
  const std::lock_guard<std::mutex> lock(goodImprintsMutex);
  if (seen <= good.imprints) {
    goodImprints.insert(imprint);
    return true;
  }
  return !imprint.empty() && goodImprints.contains(imprint);
}

void serve(int fd, const Signer& signer, Mode givenMode, GoodAnswers good) {
  Connection connection(fd);
  if (givenMode == Mode::Silent && !good.any()) return connection.drain();
  ContextPtr ctx = makeContext(signer, givenMode == Mode::Named);
  while (std::optional<Request> request = connection.next()) {
    const Mode mode = answeredAsGood(request->body, good) ? Mode::Good : givenMode;
    if (mode == Mode::Silent) return connection.drain();
    const std::string connectionHeader = lower(request->header("connection"));
    const bool keepOpen = request->version == "HTTP/1.0" ? connectionHeader == "keep-alive"
                                                         : connectionHeader != "close";
    const std::string contentType = request->header("content-type");
    const std::string type = lower(trimmed(contentType.substr(0, contentType.find(';'))));
    std::string status = "200 OK", replyType = "application/timestamp-reply", body;
    if (request->method != "POST") {
      status = "405 Method Not Allowed";
    } else if (request->header("content-length").empty()) {
      status = "411 Length Required";
    } else if (type != "application/timestamp-query") {
      status = "415 Unsupported Media Type";
    } else if (mode == Mode::Garbage) {
      body = "this is not a time-stamp reply\n";
    } else if (mode == Mode::Oversized) {
      body.assign(70000, 'x');
    } else if (mode == Mode::Error) {
      status = "500 Internal Server Error";
    } else {
      const bool plain = mode == Mode::Good || mode == Mode::Named || mode == Mode::OtherSigner;
      body = reply(ctx.get(), plain ? request->body : altered(request->body, mode),
                   mode == Mode::OtherSigner ? &signer : nullptr);
      if (body.empty()) status = "500 Internal Server Error";
    }
    if (status.rfind("200", 0) != 0) {
      replyType = "text/plain";
      body = status + "\n";
    }
    if (!connection.answer(status, replyType, body, keepOpen) || !keepOpen) return;
  }
}

void writePortFile(const std::string& path, int port) {
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << port << "\n";
    if (!out.flush()) fail("cannot write " + temporary);
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) fail("cannot rename " + temporary + " to " + path);
}

[[noreturn]] void usage() {
  std::fprintf(stderr,
               "usage: bp_test_tsa --cert PEM --key PEM [--chain PEM] --port-file FILE "
               "[--mode good|named|other-signer|garbage|oversized|error|wrong-nonce|wrong-imprint|silent] "
               "[--other-cert PEM --other-key PEM] [--good-first N] [--good-imprints N]\n");
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> options = {{"--mode", "good"}};
  for (int i = 1; i < argc; i += 2) {
    const std::string name = argv[i];
    if (i + 1 >= argc ||
        (name != "--cert" && name != "--key" && name != "--chain" && name != "--port-file" && name != "--mode" &&
         name != "--other-cert" && name != "--other-key" && name != "--good-first" && name != "--good-imprints"))
      usage();
    options[name] = argv[i + 1];
  }
  if (!options.contains("--cert") || !options.contains("--key") || !options.contains("--port-file") ||
      !kModes.contains(options["--mode"]))
    usage();
  const Mode mode = kModes.at(options["--mode"]);
  GoodAnswers good;
  if (options.contains("--good-first")) good.first = std::atol(options["--good-first"].c_str());
  if (options.contains("--good-imprints")) good.imprints = std::atol(options["--good-imprints"].c_str());
  Signer signer = loadSigner(options["--cert"], options["--key"], options["--chain"]);
  if (mode == Mode::OtherSigner) {
    if (!options.contains("--other-cert") || !options.contains("--other-key")) usage();
    loadPair(options["--other-cert"], options["--other-key"], signer.otherCert, signer.otherKey);
  }

  // The signals that end the program are taken by sigwait below; every thread
  // started later inherits the mask.
  sigset_t endSignals;
  sigemptyset(&endSignals);
  sigaddset(&endSignals, SIGTERM);
  sigaddset(&endSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &endSignals, nullptr);

  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t size = sizeof address;
  if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener, 128) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
    fail(std::string("cannot listen on 127.0.0.1: ") + std::strerror(errno));
  writePortFile(options["--port-file"], ntohs(address.sin_port));

  std::thread([listener, &signer, mode, good] {
    while (true) {
      const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) {  // out of descriptors, say: try again a little later
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        continue;
      }
      const int one = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      std::thread(serve, fd, std::cref(signer), mode, good).detach();
    }
  }).detach();

  int signal = 0;
  sigwait(&endSignals, &signal);
  // Connection threads may be in the middle of a request: end without
  // running destructors under them.
  std::_Exit(0);
}
