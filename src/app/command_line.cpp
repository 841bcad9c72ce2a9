#include "app/command_line.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <thread>

#include "data/secret_file.h"
#include "data/text_ops.h"
#include "mail/address.h"
#include "mail/server_url.h"
#include "text/codec.h"
#include "signing/pkcs11_uri.h"

namespace bp::app {

namespace {

// The batch options as given, checked once the whole line is read.
struct BatchValues {
  std::string from, out, report, jobs, shard, delimiter, quote;
  std::string mailToField, mailRate, mailTimeout;
};

// Options that take a value, and where the value goes.
std::string* valueSlot(Invocation& inv, BatchValues& batch, const std::string& name) {
  if (name == "--pdf") return &inv.pdfPath;
  if (name == "--printer") return &inv.printerName;
  if (name == "--dump-pages") return &inv.dumpPath;
  if (name == "--from") return &batch.from;
  if (name == "--out") return &batch.out;
  if (name == "--report") return &batch.report;
  if (name == "--jobs") return &batch.jobs;
  if (name == "--shard") return &batch.shard;
  if (name == "--delimiter-setting") return &batch.delimiter;
  if (name == "--quote-setting") return &batch.quote;
  if (name == "--sign") return &inv.signing.key;
  if (name == "--sign-chain") return &inv.signing.chainPath;
  if (name == "--sign-pin-file") return &inv.signing.pinPath;
  if (name == "--pkcs11-module") return &inv.signing.modulePath;
  if (name == "--timestamp-url") return &inv.signing.timestampUrl;
  if (name == "--timestamp-ca") return &inv.signing.timestampCaPath;
  if (name == "--timestamp-user") return &inv.signing.timestampUser;
  if (name == "--timestamp-password-file") return &inv.signing.timestampPasswordPath;
  if (name == "--user-password-file") return &inv.encryption.userPasswordPath;
  if (name == "--owner-password-file") return &inv.encryption.ownerPasswordPath;
  mail::MailOptions& mail = inv.batchOptions.mail;
  if (name == "--mail") return &mail.url;
  if (name == "--mail-ca") return &mail.caPath;
  if (name == "--mail-user") return &mail.user;
  if (name == "--mail-password-file") return &mail.passwordPath;
  if (name == "--mail-from") return &mail.from;
  if (name == "--mail-from-name") return &mail.fromName;
  if (name == "--mail-to-field") return &batch.mailToField;
  if (name == "--mail-text") return &mail.textPath;
  if (name == "--mail-preview") return &mail.previewDir;
  if (name == "--mail-rate") return &batch.mailRate;
  if (name == "--mail-timeout") return &batch.mailTimeout;
  return nullptr;
}

bool* flagSlot(Invocation& inv, const std::string& name) {
  if (name == "--keep") return &inv.keep;
  if (name == "--help") return &inv.help;
  if (name == "--version") return &inv.version;
  if (name == "--batch") return &inv.batch;
  if (name == "--pdfa") return &inv.pdfa;
  if (name == "--encrypt") return &inv.encryption.encrypt;
  return nullptr;
}

// A whole decimal number from `low` to `high`, or nullopt.
std::optional<int> numberIn(const std::string& text, int low, int high) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) return std::nullopt;
  return value;
}

int defaultJobs() {
  cpu_set_t cpus;
  if (sched_getaffinity(0, sizeof cpus, &cpus) == 0) return std::max(1, CPU_COUNT(&cpus));
  return std::max(1u, std::thread::hardware_concurrency());
}

// A user name or password before the URL's host ("https://user:secret@host/").
bool hasCredentials(const std::string& url) {
  const std::size_t scheme = url.find("://");
  if (scheme == std::string::npos) return false;
  const std::size_t authorityEnd = url.find_first_of("/?#", scheme + 3);
  return url.substr(scheme + 3, authorityEnd == std::string::npos ? std::string::npos : authorityEnd - scheme - 3)
             .find('@') != std::string::npos;
}

// The signing options; returns the usage error, "" when they are usable. A
// signature needs a PDF to go in; the PIN never comes from the command line.
std::string checkSigningOptions(const Invocation& inv) {
  const signing::SigningOptions& sign = inv.signing;
  if (!sign.signs()) {
    const std::pair<const char*, const std::string*> signOnly[] = {{"--sign-chain", &sign.chainPath},
                                                                   {"--sign-pin-file", &sign.pinPath},
                                                                   {"--pkcs11-module", &sign.modulePath},
                                                                   {"--timestamp-url", &sign.timestampUrl},
                                                                   {"--timestamp-ca", &sign.timestampCaPath},
                                                                   {"--timestamp-user", &sign.timestampUser},
                                                                   {"--timestamp-password-file", &sign.timestampPasswordPath}};
    for (const auto& [name, value] : signOnly)
      if (!value->empty()) return std::string("option ") + name + " needs --sign";
    return {};
  }
  if (inv.batch ? inv.batchOptions.outDir.empty() : inv.pdfPath.empty())
    return "option --sign needs PDF output: --pdf PATH, or --batch with --out DIR";
  if (sign.inToken()) {
    const std::optional<signing::Pkcs11Uri> uri = signing::parsePkcs11Uri(sign.key);
    if (!uri) return "option --sign needs a PKCS#12 file or a PKCS#11 URI (pkcs11:token=...;object=...)";
    if (uri->pinGiven)
      return std::string("the PIN cannot be given in the PKCS#11 URI; use --sign-pin-file or ") +
             signing::kPinVariable;
  }
  const std::string& url = sign.timestampUrl;
  if (!url.empty() && url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0)
    return "option --timestamp-url needs an http:// or https:// URL";
  if (hasCredentials(url))
    return std::string("option --timestamp-url cannot carry a user name or password; use --timestamp-user and "
                       "--timestamp-password-file or ") +
           signing::kTimestampPasswordVariable;
  if (url.empty() && !sign.timestampCaPath.empty()) return "option --timestamp-ca needs --timestamp-url";
  if (url.empty() && !sign.timestampUser.empty()) return "option --timestamp-user needs --timestamp-url";
  if (sign.timestampUser.empty() && !sign.timestampPasswordPath.empty())
    return "option --timestamp-password-file needs --timestamp-user";
  return {};
}

// The files given for PINs and passwords keep the rule of secret files;
// returns the usage error, "" when they do (or cannot be opened at all: their
// reading says why).
std::string checkSecretFiles(const Invocation& inv) {
  const std::pair<const char*, const std::string*> secretFiles[] = {
      {"--sign-pin-file", &inv.signing.pinPath},
      {"--timestamp-password-file", &inv.signing.timestampPasswordPath},
      {"--user-password-file", &inv.encryption.userPasswordPath},
      {"--owner-password-file", &inv.encryption.ownerPasswordPath},
      {"--mail-password-file", &inv.batchOptions.mail.passwordPath}};
  for (const auto& [name, path] : secretFiles) {
    if (path->empty()) continue;
    if (const std::string problem = data::secretFileProblem(*path); !problem.empty())
      return std::string("option ") + name + " cannot use " + *path + ": " + problem + "; " + data::kSecretFileRule;
  }
  return {};
}

// The archival and encryption options; returns the usage error, "" when they
// are usable. Both shape a PDF, and an archival file may not be encrypted.
std::string checkFormOptions(const Invocation& inv) {
  const encryption::EncryptionOptions& encrypt = inv.encryption;
  if (!encrypt.encrypts()) {
    if (!encrypt.userPasswordPath.empty()) return "option --user-password-file needs --encrypt";
    if (!encrypt.ownerPasswordPath.empty()) return "option --owner-password-file needs --encrypt";
  }
  if (inv.pdfa && encrypt.encrypts()) return "options --pdfa and --encrypt cannot be used together: PDF/A forbids encryption";
  if (!inv.dumpPath.empty() && encrypt.encrypts())
    return "option --dump-pages cannot be used with --encrypt: the dump would hold the document in the clear";
  const bool pdfOutput = inv.batch ? !inv.batchOptions.outDir.empty() : !inv.pdfPath.empty();
  for (const auto& [name, asked] : {std::pair{"--pdfa", inv.pdfa}, std::pair{"--encrypt", encrypt.encrypts()}})
    if (asked && !pdfOutput)
      return std::string("option ") + name + " needs PDF output: --pdf PATH, or --batch with --out DIR";
  return {};
}

// The mailing options; returns the usage error, "" when they are usable. A
// document is mailed only encrypted; the password never comes from the
// command line.
std::string checkMailOptions(Invocation& inv, const BatchValues& values) {
  mail::MailOptions& mail = inv.batchOptions.mail;
  if (!inv.batch || mail.url.empty()) {
    const std::pair<const char*, const std::string*> mailOnly[] = {
        {"--mail-ca", &mail.caPath},           {"--mail-user", &mail.user},
        {"--mail-password-file", &mail.passwordPath}, {"--mail-from", &mail.from},
        {"--mail-from-name", &mail.fromName},  {"--mail-to-field", &values.mailToField},
        {"--mail-text", &mail.textPath},       {"--mail-preview", &mail.previewDir},
        {"--mail-rate", &values.mailRate},     {"--mail-timeout", &values.mailTimeout}};
    if (!mail.url.empty()) return "option --mail needs --batch with --out DIR and --encrypt";
    for (const auto& [name, value] : mailOnly)
      if (!value->empty()) return std::string("option ") + name + " needs --mail";
    return {};
  }
  if (inv.batchOptions.outDir.empty()) return "option --mail needs --out DIR";
  if (!inv.encryption.encrypts()) return "option --mail needs --encrypt: a document is never mailed in the clear";
  if (!mail::parseServerUrl(mail.url)) return "option --mail needs smtp://HOST[:PORT] or smtps://HOST[:PORT]";
  if (mail.from.empty()) return "option --mail needs --mail-from ADDRESS";
  if (const std::string problem = mail::addressProblem(mail.from); !problem.empty())
    return "option --mail-from needs an address local@domain: " + problem;
  if (!text::isUtf8(mail.fromName) ||
      std::any_of(mail.fromName.begin(), mail.fromName.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
    return "option --mail-from-name needs UTF-8 text on one line";
  if (values.mailToField.empty())
    return "option --mail needs --mail-to-field N, the header field with the investor's e-mail address";
  const std::optional<int> field = numberIn(values.mailToField, 2, 4096);
  if (!field) return "option --mail-to-field needs a field number from 2 to 4096";
  mail.toField = *field;
  if (!mail.passwordPath.empty() && mail.user.empty()) return "option --mail-password-file needs --mail-user";
  if (!values.mailRate.empty()) {
    double rate = 0;
    const char* end = values.mailRate.data() + values.mailRate.size();
    const auto [stop, error] = std::from_chars(values.mailRate.data(), end, rate);
    if (error != std::errc() || stop != end || !(rate > 0) || rate > 100000)
      return "option --mail-rate needs a number of messages a second above 0";
    mail.rate = rate;
  }
  if (!values.mailTimeout.empty()) {
    const std::optional<int> seconds = numberIn(values.mailTimeout, 1, mail::kLongestReplySeconds);
    if (!seconds) return "option --mail-timeout needs a number of seconds from 1 to 600";
    mail.replySeconds = *seconds;
  }
  return {};
}

// Fills the batch options; returns the usage error, "" when they are usable.
std::string takeBatchOptions(Invocation& inv, const BatchValues& values, std::vector<std::string> positional) {
  const std::pair<const char*, const std::string*> batchOnly[] = {
      {"--from", &values.from},   {"--out", &values.out},
      {"--report", &values.report}, {"--jobs", &values.jobs},
      {"--shard", &values.shard}, {"--delimiter-setting", &values.delimiter},
      {"--quote-setting", &values.quote}};
  if (!inv.batch) {
    for (const auto& [name, value] : batchOnly)
      if (!value->empty()) return std::string("option ") + name + " needs --batch";
    return {};
  }
  if (!inv.pdfPath.empty()) return "option --pdf cannot be used with --batch; use --out DIR";
  if (!inv.dumpPath.empty()) return "option --dump-pages cannot be used with --batch";
  batch::BatchOptions& options = inv.batchOptions;
  options.files = std::move(positional);
  options.listPath = values.from;
  options.outDir = values.out;
  options.printerName = inv.printerName;
  options.reportPath = values.report;
  options.keep = inv.keep;
  options.fieldDelimiter = fieldDelimiterFrom(values.delimiter);
  options.quoteMark = quoteMarkFrom(values.quote);
  options.signing = inv.signing;
  options.pdfa = inv.pdfa;
  options.encryption = inv.encryption;
  options.jobs = defaultJobs();
  if (!values.jobs.empty()) {
    const std::optional<int> jobs = numberIn(values.jobs, 1, 256);
    if (!jobs) return "option --jobs needs a number from 1 to 256";
    options.jobs = *jobs;
  }
  if (!values.shard.empty()) {
    const std::size_t slash = values.shard.find('/');
    const std::optional<int> count =
        slash == std::string::npos ? std::nullopt : numberIn(values.shard.substr(slash + 1), 1, 1 << 30);
    const std::optional<int> index =
        count ? numberIn(values.shard.substr(0, slash), 0, *count - 1) : std::nullopt;
    if (!index) return "option --shard needs K/N with 0 <= K < N, for example 0/4";
    options.shardIndex = *index;
    options.shardCount = *count;
  }
  if (options.files.empty() && options.listPath.empty()) return "--batch needs data files or --from LIST";
  return {};
}

// The single byte at `position` (from 1), trimmed.
std::string byteAt(const std::string& text, std::size_t position) {
  if (text.size() < position) return {};
  return data::trim(text.substr(position - 1, 1));
}

}  // namespace

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args) {
  ParsedCommandLine result;
  Invocation& inv = result.invocation;
  BatchValues batch;
  std::vector<std::string> positional;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg.rfind("--", 0) != 0) {
      positional.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    const std::size_t eq = arg.find('=');
    const std::string name = arg.substr(0, eq);
    if (std::string* slot = valueSlot(inv, batch, name)) {
      if (eq != std::string::npos) {
        *slot = arg.substr(eq + 1);
      } else if (i + 1 < args.size()) {
        *slot = args[++i];
      } else {
        result.usageError = "option " + name + " needs a value";
        return result;
      }
      if (slot->empty()) {
        result.usageError = "option " + name + " needs a value";
        return result;
      }
    } else if (bool* flag = flagSlot(inv, name); flag && eq == std::string::npos) {
      *flag = true;
    } else {
      result.usageError = "unknown option " + arg;
      return result;
    }
  }
  if (inv.help || inv.version) return result;
  result.usageError = takeBatchOptions(inv, batch, inv.batch ? positional : std::vector<std::string>{});
  if (result.usageError.empty()) result.usageError = checkSigningOptions(inv);
  if (result.usageError.empty()) result.usageError = checkFormOptions(inv);
  if (result.usageError.empty()) result.usageError = checkMailOptions(inv, batch);
  if (result.usageError.empty()) result.usageError = checkSecretFiles(inv);
  inv.batchOptions.arguments = args;
  if (!result.usageError.empty() || inv.batch) return result;
  positional.resize(std::max<std::size_t>(positional.size(), 3));
  inv.argument1 = positional[0];
  inv.argument2 = positional[1];
  inv.argument3 = positional[2];
  return result;
}

ParsedCommandLine parseCommandLine(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return parseCommandLine(args);
}

std::string dataFilePath(const std::string& argument1) { return data::trim(argument1); }

std::string fieldDelimiterFrom(const std::string& argument2) {
  std::string delimiter = byteAt(argument2, 16);
  return delimiter.empty() ? "," : delimiter;
}

std::string quoteMarkFrom(const std::string& argument3) {
  std::string quote = byteAt(argument3, 15);
  return (quote.empty() || quote == "@") ? "\"" : quote;
}

std::string versionText() { return std::string("BillPrintZENLOR ") + BP_VERSION + "\n"; }

std::string usageText(const std::string& program) {
  return "Usage: " + program + " [options] DATAFILE [DELIMITER-SETTING] [QUOTE-SETTING]\n"
         "       " + program + " --batch [options] [DATAFILE...]\n"
         "\n"
         "Prints the document described by the GB2312 bill data file DATAFILE on the\n"
         "default printer, or shows it in a preview window when its second line is 1,\n"
         "then deletes DATAFILE.\n"
         "\n"
         "  DATAFILE           path of the bill data file (blanks around it are ignored)\n"
         "  DELIMITER-SETTING  its 16th character is the field delimiter, e.g.\n"
         "                     FieldDelimiter=,   (default: comma)\n"
         "  QUOTE-SETTING      its 15th character is the quote character, e.g.\n"
         "                     TextQualifier=@    (\"@\" or none: the double quote)\n"
         "\n"
         "Options (anywhere on the line; -- ends them):\n"
         "  --pdf PATH         write the document to the A4 PDF file PATH instead of\n"
         "                     printing it (a preview request still previews)\n"
         "  --printer NAME     print on the CUPS queue NAME instead of the default one\n"
         "  --dump-pages PATH  write the laid-out pages of the output as JSON to PATH\n"
         "  --keep             do not delete DATAFILE after the job\n"
         "  --help             show this text and exit\n"
         "  --version          show the version and exit\n"
         "\n"
         "Batch mode (--batch): every DATAFILE, and every path listed, made by the rules\n"
         "above, several at a time, without windows:\n"
         "  --from LIST        also the data files listed in LIST, one path a line\n"
         "                     (- for standard input)\n"
         "  --out DIR          write each document to DIR/NAME.pdf, NAME being the data\n"
         "                     file's name without its extension (DIR is made if missing);\n"
         "                     without --out each document is printed as its own job\n"
         "  --report PATH      add to PATH a line naming the run (run, arguments), then\n"
         "                     one JSON line per data file: path, path_base64 (a path\n"
         "                     not in UTF-8), status, kind, pages, output, signed (when\n"
         "                     signed), mailed, mail_reply, mail_preview (when mailing),\n"
         "                     error, ms; the lines of earlier runs are kept\n"
         "  --jobs N           documents in progress at once (default: the number of\n"
         "                     cores)\n"
         "  --shard K/N        only every N-th path of the list, starting at the K-th\n"
         "                     (from 0)\n"
         "  --delimiter-setting S, --quote-setting S\n"
         "                     the run's field delimiter and quote character, by the\n"
         "                     byte rules of DELIMITER-SETTING and QUOTE-SETTING\n"
         "  --printer NAME and --keep as above. A file another run holds is skipped.\n"
         "\n"
         "Signed documents (with --pdf, or --batch with --out): each PDF carries a\n"
         "PAdES digital signature that PDF readers verify:\n"
         "  --sign KEY         sign with KEY: a PKCS#12 file, or a PKCS#11 URI such as\n"
         "                     pkcs11:token=Registrar;object=signing-key (the token signs)\n"
         "  --sign-chain FILE  intermediate certificates (PEM) to go with the signature\n"
         "  --sign-pin-file FILE\n"
         "                     the key's PIN or password: the first line of FILE;\n"
         "                     without it, the environment variable BILLPRINT_SIGN_PIN\n"
         "  --pkcs11-module PATH\n"
         "                     the token's PKCS#11 module (default: p11-kit's proxy)\n"
         "  --timestamp-url URL\n"
         "                     add a time-stamp from this RFC 3161 authority; a document\n"
         "                     that cannot be time-stamped is not written\n"
         "  --timestamp-ca FILE\n"
         "                     the certificate authorities (PEM) the time-stamping\n"
         "                     authority's certificate must chain to; without it the\n"
         "                     authority is not authenticated (use an https URL)\n"
         "  --timestamp-user NAME\n"
         "                     log in to the time-stamping authority as NAME (the URL\n"
         "                     carries no user name or password)\n"
         "  --timestamp-password-file FILE\n"
         "                     the login's password: the first line of FILE; without\n"
         "                     it, the environment variable BILLPRINT_TIMESTAMP_PASSWORD\n"
         "A file that holds a PIN or password must be a regular file, not a symbolic\n"
         "link, that only its owner can read or write (chmod 600).\n"
         "\n"
         "Archive and delivery (with --pdf, or --batch with --out):\n"
         "  --pdfa             write each PDF as an archival file (PDF/A-2a)\n"
         "  --encrypt          encrypt each PDF (AES-256); its password is the last six\n"
         "                     characters of the investor's identity document number,\n"
         "                     each one that is not a digit taken as 9; a document\n"
         "                     without that number fails and its data file is kept\n"
         "  --user-password-file FILE\n"
         "                     one password for every document: the first line of FILE\n"
         "  --owner-password-file FILE\n"
         "                     the owner password (first line of FILE); without it no\n"
         "                     owner password opens the documents\n"
         "--pdfa and --encrypt cannot be combined; either works with --sign.\n"
         "\n"
         "Mailing (batch with --out and --encrypt): each PDF written is mailed to its\n"
         "investor; a document is done (its data file deleted) once the server took it:\n"
         "  --mail URL         the mail server: smtp://HOST[:PORT] (port 25, STARTTLS\n"
         "                     required but on this machine) or smtps://HOST[:PORT]\n"
         "                     (port 465, TLS from the start)\n"
         "  --mail-ca FILE     certificate authorities (PEM) for the server's\n"
         "                     certificate, beside the system's\n"
         "  --mail-user NAME   log in to the server as NAME\n"
         "  --mail-password-file FILE\n"
         "                     the login's password: the first line of FILE; without\n"
         "                     it, the environment variable BILLPRINT_MAIL_PASSWORD\n"
         "  --mail-from ADDRESS\n"
         "                     the sender's address, local@domain (required)\n"
         "  --mail-from-name TEXT\n"
         "                     the sender's display name (UTF-8)\n"
         "  --mail-to-field N  the header record's field with the investor's address\n"
         "                     (required; 17 in the samples)\n"
         "  --mail-text FILE   the letter's text (UTF-8), with {name}, {period} and\n"
         "                     {title}; without it, the program's own Chinese letter\n"
         "  --mail-preview DIR write each message to DIR/NAME.eml instead of sending\n"
         "                     it; no server is contacted, no data file is deleted\n"
         "  --mail-rate N      at most N messages a second in the whole run\n"
         "  --mail-timeout SECONDS\n"
         "                     how long to wait for each of the server's replies\n"
         "                     (60 unless given; 1 to 600)\n"
         "\n"
         "The default printer is the CUPS default destination; as for lp, the PRINTER\n"
         "and LPDEST environment variables and ~/.cups/lpoptions override it.\n"
         "Without a display (no DISPLAY or WAYLAND_DISPLAY) the program runs headless:\n"
         "printing and --pdf work, messages go to standard error only, and a preview\n"
         "request fails.\n"
         "\n"
         "Exit status:\n"
         "  0  the job ran to its end (also when the first line selects no document)\n"
         "  1  the job failed; the message was shown and DATAFILE was kept\n"
         "  2  bad usage: unknown option or missing option value\n"
         "In batch mode: 0 no data file failed, 1 one or more failed or the run was\n"
         "interrupted (their data files are kept), 2 bad usage.\n";
}

}  // namespace bp::app
