#include "app/command_line.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <thread>

#include "app/option_table.h"
#include "data/secret_file.h"
#include "data/text_ops.h"
#include "mail/address.h"
#include "mail/server_url.h"
#include "signing/pkcs11_uri.h"
#include "text/codec.h"

namespace bp::app {

namespace {

// A whole decimal number from `low` to `high`, or nullopt.
std::optional<int> numberIn(const std::string& text, int low, int high) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars skips no blanks and takes no plus sign, so " 4" and "+4" fail. The end test refuses
  // trailing text: "4x" stops at the x. Empty text and a number too large for int come back as an
  // error code. A minus sign does parse, so "-1" is turned away by the range test instead.
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) return std::nullopt;
  return value;
}

int defaultJobs() {
  cpu_set_t cpus;
  if (sched_getaffinity(0, sizeof cpus, &cpus) == 0) return std::max(1, CPU_COUNT(&cpus));
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// A user name or password before the URL's host ("https://user:secret@host/").
bool hasCredentials(const std::string& url) {
  const std::size_t scheme = url.find("://");
  if (scheme == std::string::npos) return false;
  const std::size_t authorityEnd = url.find_first_of("/?#", scheme + 3);
  return url.substr(scheme + 3, authorityEnd == std::string::npos ? std::string::npos : authorityEnd - scheme - 3)
             .find('@') != std::string::npos;
}

// The usage error of the first option given that needs `needed` when that is
// not given, "" when there is none.
std::string unmetNeed(OptionTargets targets, std::string_view needed) {
  if (const Option* need = findOption(needed); need && need->given(targets)) return {};
  for (const Option& option : options())
    if (option.dependsOn(needed) && option.given(targets))
      return "option " + std::string(option.name) + " needs " + std::string(needed);
  return {};
}

// The signing options; returns the usage error, "" when they are usable. A
// signature needs a PDF to go in; the PIN never comes from the command line.
std::string checkSigningOptions(OptionTargets targets) {
  const Invocation& inv = targets.inv;
  const signing::SigningOptions& sign = inv.signing;
  if (!sign.signs()) return unmetNeed(targets, "--sign");
  if (inv.batch ? inv.batchOptions.outDir.empty() : inv.pdfPath.empty())
    return "option --sign needs PDF output: --pdf PATH, or --batch with --out DIR";
  if (sign.inToken()) {
    const std::optional<signing::Pkcs11Uri> uri = signing::parsePkcs11Uri(sign.key);
    if (!uri) return "option --sign needs a PKCS#12 file or a PKCS#11 URI (pkcs11:token=...;object=...)";
    if (uri->pinGiven)
      return std::string("the PIN cannot be given in the PKCS#11 URI; use --sign-pin-file or ") + signing::kPinVariable;
  }
  const std::string& url = sign.timestampUrl;
  if (!url.empty() && url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0)
    return "option --timestamp-url needs an http:// or https:// URL";
  if (hasCredentials(url))
    return std::string(
               "option --timestamp-url cannot carry a user name or password; use --timestamp-user and "
               "--timestamp-password-file or ") +
           signing::kTimestampPasswordVariable;
  if (std::string unmet = unmetNeed(targets, "--timestamp-url"); !unmet.empty()) return unmet;
  return unmetNeed(targets, "--timestamp-user");
}

// The files given for PINs and passwords keep the rule of secret files;
// returns the usage error, "" when they do (or cannot be opened at all: their
// reading says why).
std::string checkSecretFiles(OptionTargets targets) {
  for (const Option& option : options()) {
    if (!option.slot.secretFile || !option.given(targets)) continue;
    const std::string& path = *option.slot.text(targets);
    if (const std::string problem = data::secretFileProblem(path); !problem.empty())
      return "option " + std::string(option.name) + " cannot use " + path + ": " + problem + "; " +
             data::kSecretFileRule;
  }
  return {};
}

// The archival and encryption options; returns the usage error, "" when they
// are usable. Both shape a PDF, and an archival file may not be encrypted.
std::string checkFormOptions(OptionTargets targets) {
  const Invocation& inv = targets.inv;
  const encryption::EncryptionOptions& encrypt = inv.encryption;
  if (std::string unmet = unmetNeed(targets, "--encrypt"); !unmet.empty()) return unmet;
  if (inv.pdfa && encrypt.encrypts())
    return "options --pdfa and --encrypt cannot be used together: PDF/A forbids encryption";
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
std::string checkMailOptions(OptionTargets targets) {
  Invocation& inv = targets.inv;
  const PendingValues& values = targets.pending;
  mail::MailOptions& mail = inv.batchOptions.mail;
  if (!inv.batch || mail.url.empty()) {
    if (!mail.url.empty()) return "option --mail needs --batch with --out DIR and --encrypt";
    return unmetNeed(targets, "--mail");
  }
  if (inv.batchOptions.outDir.empty()) return "option --mail needs --out DIR";
  if (!inv.encryption.encrypts()) return "option --mail needs --encrypt: a document is never mailed in the clear";
  if (!mail::parseServerUrl(mail.url)) return "option --mail needs smtp://HOST[:PORT] or smtps://HOST[:PORT]";
  if (mail.from.empty()) return "option --mail needs --mail-from ADDRESS";
  if (const std::string problem = mail::addressProblem(mail.from); !problem.empty())
    return "option --mail-from needs an address local@domain: " + problem;
  if (!text::isUtf8(mail.fromName) || std::any_of(mail.fromName.begin(), mail.fromName.end(),
                                                  [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
    return "option --mail-from-name needs UTF-8 text on one line";
  if (values.mailToField.empty())
    return "option --mail needs --mail-to-field N, the header field with the investor's e-mail address";
  const std::optional<int> field = numberIn(values.mailToField, 2, 4096);
  if (!field) return "option --mail-to-field needs a field number from 2 to 4096";
  mail.toField = *field;
  if (std::string unmet = unmetNeed(targets, "--mail-user"); !unmet.empty()) return unmet;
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

// The print-file options; returns the usage error, "" when they are usable. A
// print file is a rendition of its own for the press: never signed, encrypted,
// archival or mailed, and no PDF of each document beside it.
std::string takePrintFileOptions(OptionTargets targets) {
  const Invocation& inv = targets.inv;
  const PendingValues& values = targets.pending;
  batch::BatchOptions& options = targets.inv.batchOptions;
  if (values.printFiles.empty()) return unmetNeed(targets, "--print-files");
  const std::pair<const char*, bool> others[] = {{"--out", !values.out.empty()},
                                                 {"--sign", inv.signing.signs()},
                                                 {"--encrypt", inv.encryption.encrypts()},
                                                 {"--pdfa", inv.pdfa},
                                                 {"--mail", !inv.batchOptions.mail.url.empty()}};
  for (const auto& [name, given] : others)
    if (given) return std::string("option --print-files cannot be used with ") + name;
  options.printFilesDir = values.printFiles;
  if (!values.printFileSize.empty()) {
    const std::optional<int> size = numberIn(values.printFileSize, 1, 1000000);
    if (!size) return "option --print-file-size needs a number from 1 to 1000000";
    options.printFileSize = *size;
  }
  if (!values.order.empty() && values.order != "list" && values.order != "postcode")
    return "option --order needs list or postcode";
  options.postcodeOrder = values.order == "postcode";
  if (!values.inserterCode.empty() && values.inserterCode != "datamatrix")
    return "option --inserter-code needs datamatrix";
  options.inserterCode = !values.inserterCode.empty();
  return {};
}

// Fills the batch options; returns the usage error, "" when they are usable.
std::string takeBatchOptions(OptionTargets targets, std::vector<std::string> positional) {
  Invocation& inv = targets.inv;
  const PendingValues& values = targets.pending;
  if (!inv.batch) return unmetNeed(targets, "--batch");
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
    const std::optional<int> count = slash == std::string::npos ? std::nullopt
                                                                : numberIn(values.shard.substr(slash + 1), 1, 1 << 30);
    const std::optional<int> index = count ? numberIn(values.shard.substr(0, slash), 0, *count - 1) : std::nullopt;
    if (!index) return "option --shard needs K/N with 0 <= K < N, for example 0/4";
    options.shardIndex = *index;
    options.shardCount = *count;
  }
  if (std::string problem = takePrintFileOptions(targets); !problem.empty()) return problem;
  if (options.files.empty() && options.listPath.empty()) return "--batch needs data files or --from LIST";
  return {};
}

// The single byte at `position` (from 1), trimmed.
std::string byteAt(const std::string& text, std::size_t position) {
  // Positions count bytes, not characters. The length test also keeps substr from throwing on a
  // short text, and a blank at the position gives the same empty result as no byte at all.
  if (text.size() < position) return {};
  return data::trim(text.substr(position - 1, 1));
}

}  // namespace

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args) {
  ParsedCommandLine result;
  Invocation& inv = result.invocation;
  PendingValues pending;
  const OptionTargets targets{inv, pending};
  if (args.empty()) {
    result.noArguments = true;
    return result;
  }
  std::vector<std::string> positional;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Of the arguments with one dash, only the one-letter forms are options.
    if (optionsEnded || (arg.rfind("--", 0) != 0 && !findOption(arg))) {
      positional.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    const std::size_t eq = arg.find('=');
    const std::string name = arg.substr(0, eq);
    const Option* option = findOption(name);
    if (option && option->takesValue()) {
      std::string* slot = option->slot.text(targets);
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
    } else if (option && eq == std::string::npos) {
      *option->slot.flag(targets) = true;
    } else {
      result.usageError = "unknown option " + arg;
      return result;
    }
  }
  if (inv.help || inv.version) return result;
  result.usageError = takeBatchOptions(targets, inv.batch ? positional : std::vector<std::string>{});
  if (result.usageError.empty()) result.usageError = checkSigningOptions(targets);
  if (result.usageError.empty()) result.usageError = checkFormOptions(targets);
  if (result.usageError.empty()) result.usageError = checkMailOptions(targets);
  if (result.usageError.empty()) result.usageError = checkSecretFiles(targets);
  inv.batchOptions.arguments = args;
  if (!result.usageError.empty() || inv.batch) return result;
  positional.resize(std::max<std::size_t>(positional.size(), 3));
  inv.argument1 = positional[0];
  inv.argument2 = positional[1];
  inv.argument3 = positional[2];
  return result;
}

// Starts at 1 because argv[0] is the program's name.
ParsedCommandLine parseCommandLine(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return parseCommandLine(args);
}

std::string dataFilePath(const std::string& argument1) { return data::trim(argument1); }

// In "FieldDelimiter=," the name and equals sign take 15 bytes, so the delimiter is byte 16. The
// name itself is not compared; any 15 bytes may stand before it. A blank delimiter cannot be
// chosen, since it trims to nothing and gives the comma.
std::string fieldDelimiterFrom(const std::string& argument2) {
  std::string delimiter = byteAt(argument2, 16);
  return delimiter.empty() ? "," : delimiter;
}

// "TextQualifier=" is 14 bytes long, which puts the quote character at byte 15. Both "@" and
// nothing select the double quote, so the result is never empty.
std::string quoteMarkFrom(const std::string& argument3) {
  std::string quote = byteAt(argument3, 15);
  return (quote.empty() || quote == "@") ? "\"" : quote;
}

std::string versionText() { return std::string("BillPrintZENLOR ") + BP_VERSION + "\n"; }

std::string usageLines(const std::string& program) {
  return "Usage: " + program +
         " [options] DATAFILE [DELIMITER-SETTING] [QUOTE-SETTING]\n"
         "       " +
         program + " --batch [options] [DATAFILE...]\n";
}

std::string usageText(const std::string& program) {
  return usageLines(program) +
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
         "\n" +
         optionsHelp() +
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
         "  2  bad usage: unknown option, missing option value, or no argument at all\n"
         "In batch mode: 0 no data file failed, 1 one or more failed or the run was\n"
         "interrupted (their data files are kept), 2 bad usage.\n";
}

}  // namespace bp::app
