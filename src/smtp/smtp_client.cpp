#include "smtp/smtp_client.h"

#include <cstring>

#include "curl/curl_library.h"
#include "data/failure.h"

namespace bp::smtp {

namespace {

// The message as libcurl reads it. With a word to wait for, libcurl is not
// told the message's size: it ends the data only when a read gives nothing
// more, and that read first waits for the word (the server has every byte
// of the message by then, and no message until its end).
struct Upload {
  std::string_view bytes;
  const BeforeTheEnd* beforeTheEnd = nullptr;
  std::size_t at = 0;
  bool asked = false;
  bool withheld = false;
};

std::size_t readUpload(char* into, std::size_t size, std::size_t count, void* from) {
  Upload& upload = *static_cast<Upload*>(from);
  const std::size_t n = std::min(size * count, upload.bytes.size() - upload.at);
  if (n == 0 && upload.beforeTheEnd && !upload.asked) {
    upload.asked = true;
    upload.withheld = !(*upload.beforeTheEnd)();
    if (upload.withheld) return CURL_READFUNC_ABORT;
  }
  std::memcpy(into, upload.bytes.data() + upload.at, n);
  upload.at += n;
  return n;
}

// The server's replies as libcurl sees them, each one's last line. What the
// client sends (the login among it) is never looked at. A login counts only
// when it follows the last 220 (the greeting, or the go-ahead of STARTTLS
// after which everything said before it is forgotten).
int onDebug(CURL*, curl_infotype type, char* data, std::size_t size, void* into) {
  if (type != CURLINFO_HEADER_IN) return 0;
  std::string line(data, size);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  // "250-..." continues a reply that its "250 ..." line ends.
  if (line.empty() || (line.size() >= 4 && line[3] == '-')) return 0;
  auto& heard = *static_cast<SmtpClient::Heard*>(into);
  const std::string_view code = std::string_view(line).substr(0, 3);
  if (code == "220") heard.loggedIn = false;
  if (code == "235") heard.loggedIn = true;
  heard.replies.push_back(std::move(line));
  return 0;
}

// The last reply that begins with `status` (the one libcurl acted on: a
// refusal is followed by the answer to QUIT), else the last one.
std::string replyWith(const std::vector<std::string>& replies, long status) {
  const std::string code = std::to_string(status);
  for (auto reply = replies.rbegin(); reply != replies.rend(); ++reply)
    if (reply->rfind(code + " ", 0) == 0 || *reply == code) return *reply;
  return replies.empty() ? std::string() : replies.back();
}

// What cannot get better by trying again.
bool unusable(CURLcode code) {
  switch (code) {
    case CURLE_LOGIN_DENIED:
    case CURLE_USE_SSL_FAILED:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
    case CURLE_NOT_BUILT_IN:
    case CURLE_AUTH_ERROR: return true;
    default: return false;
  }
}

// A handle with the upload buffer of kUploadBufferBytes, set when it is made:
// setting it again lets the buffer go.
CURL* newHandle() {
  const curl::CurlLibrary& c = curl::library();
  CURL* curl = c.easyInit();
  if (curl) c.easySetopt(curl, CURLOPT_UPLOAD_BUFFERSIZE, kUploadBufferBytes);
  return curl;
}

}  // namespace

SmtpClient::SmtpClient(ServerSettings settings) : settings_(std::move(settings)) {
  const mail::ServerUrl& server = settings_.server;
  url_ = server.text() + "/" + settings_.heloDomain;
  curl_ = newHandle();
  if (!curl_) throw data::Failure("The mail client cannot be started");
}

SmtpClient::~SmtpClient() {
  if (curl_) curl::library().easyCleanup(static_cast<CURL*>(curl_));
}

void SmtpClient::dropConnection() {
  // The handle goes with every connection it holds; the next message makes one afresh.
  const curl::CurlLibrary& c = curl::library();
  if (curl_) c.easyCleanup(static_cast<CURL*>(curl_));
  curl_ = newHandle();
  connectionLoggedIn_ = false;
}

int SmtpClient::onPrereq(void* into, char*, char*, int, int) {
  SmtpClient& client = *static_cast<SmtpClient*>(into);
  long made = 0;  // connections made for this transaction: none when the kept one is taken again
  curl::library().easyGetinfo(static_cast<CURL*>(client.performing_), CURLINFO_NUM_CONNECTS, &made);
  if (made > 0) client.connectionLoggedIn_ = client.heard_.loggedIn;
  if (client.settings_.user.empty() || client.connectionLoggedIn_) return CURL_PREREQFUNC_OK;
  client.stoppedForLogin_ = true;
  return CURL_PREREQFUNC_ABORT;
}

bool SmtpClient::prepare(void* handle, std::string& errorBuffer) {
  CURL* curl = static_cast<CURL*>(handle);
  const curl::CurlLibrary& c = curl::library();
  errorBuffer.assign(CURL_ERROR_SIZE, '\0');
  performing_ = handle;
  stoppedForLogin_ = false;
  const long tls = settings_.server.implicitTls ? CURLUSESSL_NONE
                   : settings_.server.loopback  ? CURLUSESSL_TRY
                                                : CURLUSESSL_ALL;
  bool set = c.easySetopt(curl, CURLOPT_URL, url_.c_str()) == CURLE_OK &&
             c.easySetopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps") == CURLE_OK &&
             c.easySetopt(curl, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
             c.easySetopt(curl, CURLOPT_USE_SSL, tls) == CURLE_OK &&
             c.easySetopt(curl, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
             c.easySetopt(curl, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
             c.easySetopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectSeconds) == CURLE_OK &&
             c.easySetopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, settings_.replySeconds) == CURLE_OK &&
             c.easySetopt(curl, CURLOPT_ERRORBUFFER, errorBuffer.data()) == CURLE_OK &&
             c.easySetopt(curl, CURLOPT_VERBOSE, 1L) == CURLE_OK &&
             c.easySetopt(curl, CURLOPT_DEBUGFUNCTION, onDebug) == CURLE_OK &&
             c.easySetopt(curl, CURLOPT_DEBUGDATA, &heard_) == CURLE_OK &&
             c.easySetopt(curl, CURLOPT_PREREQFUNCTION, onPrereq) == CURLE_OK &&
             c.easySetopt(curl, CURLOPT_PREREQDATA, this) == CURLE_OK;
  if (set && !settings_.caPath.empty()) set = c.easySetopt(curl, CURLOPT_CAINFO, settings_.caPath.c_str()) == CURLE_OK;
  if (set && !settings_.user.empty())
    set = c.easySetopt(curl, CURLOPT_USERNAME, settings_.user.c_str()) == CURLE_OK &&
          c.easySetopt(curl, CURLOPT_PASSWORD, settings_.password ? settings_.password->text().c_str() : "") ==
              CURLE_OK;
  return set;
}

Reply SmtpClient::noLogin() const {
  return {Verdict::Unusable, "the server offers no login (AUTH) for the user " + settings_.user};
}

Reply SmtpClient::outcomeOf(void* handle, int result, const std::string& errorBuffer, bool messageWent) const {
  CURL* curl = static_cast<CURL*>(handle);
  const auto code = static_cast<CURLcode>(result);
  if (stoppedForLogin_) return noLogin();
  long status = 0;
  curl::library().easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  Reply reply;
  reply.text = replyWith(heard_.replies, status);
  if (code == CURLE_OK) {
    reply.verdict = Verdict::Accepted;
    return reply;
  }
  // The whole message and its end went out: only the server knows whether it kept it.
  if (code == CURLE_OPERATION_TIMEDOUT && messageWent)
    return {Verdict::Unanswered,
            "no reply to the end of the message within " + std::to_string(settings_.replySeconds) + " s"};
  // The server's refusal where it gave one, else libcurl's reason.
  const bool refused = status >= 400 && status < 600 && reply.text.rfind(std::to_string(status) + " ", 0) == 0;
  if (!refused) {
    // libcurl wrote a C string into the buffer: up to its first NUL.
    reply.text = errorBuffer.c_str();  // NOLINT(readability-redundant-string-cstr)
    if (reply.text.empty()) reply.text = curl::library().easyStrerror(code);
  }
  if (unusable(code))
    reply.verdict = Verdict::Unusable;
  else if (status >= 500 && status < 600)
    reply.verdict = Verdict::Permanent;
  else
    reply.verdict = Verdict::Temporary;
  return reply;
}

Reply SmtpClient::send(const std::string& from, const std::string& to, std::string_view message,
                       const BeforeTheEnd& beforeTheEnd) {
  if (!curl_) dropConnection();
  if (!curl_) return {Verdict::Unusable, "the mail client cannot be started"};
  CURL* curl = static_cast<CURL*>(curl_);
  const curl::CurlLibrary& c = curl::library();
  std::string errorBuffer;
  heard_ = {};
  Upload upload{message, beforeTheEnd ? &beforeTheEnd : nullptr};
  const std::string sender = "<" + from + ">", recipient = "<" + to + ">";
  const curl_off_t size = beforeTheEnd ? -1 : static_cast<curl_off_t>(message.size());  // -1: read to the end
  curl_slist* recipients = c.slistAppend(nullptr, recipient.c_str());
  bool set = recipients && prepare(curl, errorBuffer) &&
             c.easySetopt(curl, CURLOPT_MAIL_FROM, sender.c_str()) == CURLE_OK &&
             c.easySetopt(curl, CURLOPT_MAIL_RCPT, recipients) == CURLE_OK &&
             c.easySetopt(curl, CURLOPT_UPLOAD, 1L) == CURLE_OK &&
             c.easySetopt(curl, CURLOPT_READFUNCTION, readUpload) == CURLE_OK &&
             c.easySetopt(curl, CURLOPT_READDATA, &upload) == CURLE_OK &&
             c.easySetopt(curl, CURLOPT_INFILESIZE_LARGE, size) == CURLE_OK;
  Reply reply;
  if (!set) {
    reply = {Verdict::Unusable, "the mail client cannot be set up"};
  } else {
    const int code = c.easyPerform(curl);
    reply = upload.withheld ? Reply{Verdict::Withheld, "the message was given up before its end"}
                            : outcomeOf(curl, code, errorBuffer, !message.empty() && upload.at == message.size());
  }
  // Nothing of this message stays with the handle.
  c.easySetopt(curl, CURLOPT_MAIL_RCPT, static_cast<curl_slist*>(nullptr));
  c.easySetopt(curl, CURLOPT_ERRORBUFFER, static_cast<char*>(nullptr));
  c.slistFreeAll(recipients);
  // A connection that failed may still owe a reply, or never logged in: it is not used again.
  if (reply.verdict != Verdict::Accepted) dropConnection();
  return reply;
}

Reply SmtpClient::check() {
  const curl::CurlLibrary& c = curl::library();
  CURL* curl = c.easyInit();
  if (!curl) return {Verdict::Unusable, "the mail client cannot be started"};
  std::string errorBuffer;
  heard_ = {};
  const bool keptLoggedIn = connectionLoggedIn_;  // the kept connection's, not this one's
  Reply reply{Verdict::Unusable, "the mail client cannot be set up"};
  if (prepare(curl, errorBuffer) && c.easySetopt(curl, CURLOPT_CONNECT_ONLY, 1L) == CURLE_OK)
    reply = outcomeOf(curl, c.easyPerform(curl), errorBuffer, false);
  if (reply.verdict == Verdict::Accepted && !settings_.user.empty() && !heard_.loggedIn) reply = noLogin();
  c.easyCleanup(curl);
  connectionLoggedIn_ = keptLoggedIn;
  return reply;
}

}  // namespace bp::smtp
