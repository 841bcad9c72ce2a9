#include "app/option_table.h"

#include <algorithm>

namespace bp::app {

namespace {

using To = OptionTargets;

constexpr OptionSlot text(std::string* (*slot)(To)) { return {slot, nullptr, false}; }
constexpr OptionSlot secretFile(std::string* (*slot)(To)) { return {slot, nullptr, true}; }
constexpr OptionSlot flag(bool* (*slot)(To)) { return {nullptr, slot, false}; }

// clang-format off
const Option kOptions[] = {
    {"--pdf", "PATH", {}, text([](To to) { return &to.inv.pdfPath; }), HelpPart::kSingleJob,
     "write the document to the A4 PDF file PATH instead of\n"
     "printing it (a preview request still previews)"},
    {"--printer", "NAME", {}, text([](To to) { return &to.inv.printerName; }), HelpPart::kSingleJob,
     "print on the CUPS queue NAME instead of the default one"},
    {"--dump-pages", "PATH", {}, text([](To to) { return &to.inv.dumpPath; }), HelpPart::kSingleJob,
     "write the laid-out pages of the output as JSON to PATH"},
    {"--keep", "", {}, flag([](To to) { return &to.inv.keep; }), HelpPart::kSingleJob,
     "do not delete DATAFILE after the job"},
    {"--help", "", {}, flag([](To to) { return &to.inv.help; }), HelpPart::kSingleJob, "show this text and exit",
     "-h"},
    {"--version", "", {}, flag([](To to) { return &to.inv.version; }), HelpPart::kSingleJob,
     "show the version and exit", "-V"},

    {"--batch", "", {}, flag([](To to) { return &to.inv.batch; }), HelpPart::kNone, ""},
    {"--from", "LIST", {"--batch"}, text([](To to) { return &to.pending.from; }), HelpPart::kBatch,
     "also the data files listed in LIST, one path a line\n"
     "(- for standard input)"},
    {"--out", "DIR", {"--batch"}, text([](To to) { return &to.pending.out; }), HelpPart::kBatch,
     "write each document to DIR/NAME.pdf, NAME being the data\n"
     "file's name without its extension (DIR is made if missing);\n"
     "without --out each document is printed as its own job"},
    {"--report", "PATH", {"--batch"}, text([](To to) { return &to.pending.report; }), HelpPart::kBatch,
     "add to PATH a line naming the run (run, arguments), then\n"
     "one JSON line per data file: path, path_base64 (a path\n"
     "not in UTF-8), status, kind, pages, output, signed (when\n"
     "signed), mailed, mail_reply, mail_preview (when mailing),\n"
     "error, ms; the lines of earlier runs are kept"},
    {"--jobs", "N", {"--batch"}, text([](To to) { return &to.pending.jobs; }), HelpPart::kBatch,
     "documents in progress at once (default: the number of\n"
     "cores)"},
    {"--shard", "K/N", {"--batch"}, text([](To to) { return &to.pending.shard; }), HelpPart::kBatch,
     "only every N-th path of the list, starting at the K-th\n"
     "(from 0)"},
    {"--delimiter-setting", "S", {"--batch"}, text([](To to) { return &to.pending.delimiter; }), HelpPart::kBatch, ""},
    {"--quote-setting", "S", {"--batch"}, text([](To to) { return &to.pending.quote; }), HelpPart::kBatch,
     "the run's field delimiter and quote character, by the\n"
     "byte rules of DELIMITER-SETTING and QUOTE-SETTING"},

    {"--print-files", "DIR", {"--batch"}, text([](To to) { return &to.pending.printFiles; }), HelpPart::kPrintFiles,
     "put the documents into print files DIR/NAME.pdf (PDF/VT-1),\n"
     "each with its manifest DIR/NAME.csv; NAME is the run's\n"
     "start, its shard and a running number, such as\n"
     "20080630-143000-s0-0001 (DIR is made if missing)"},
    {"--print-file-size", "N", {"--print-files"}, text([](To to) { return &to.pending.printFileSize; }),
     HelpPart::kPrintFiles, "at most N mailpieces in one print file (default 5000)"},
    {"--order", "list|postcode", {"--print-files"}, text([](To to) { return &to.pending.order; }),
     HelpPart::kPrintFiles,
     "the mailpieces in the list's order (default), or sorted\n"
     "by postcode, then sheets, then the list's order"},
    {"--inserter-code", "datamatrix", {"--print-files"}, text([](To to) { return &to.pending.inserterCode; }),
     HelpPart::kPrintFiles, "a Data Matrix on every sheet for the inserter"},

    {"--sign", "KEY", {}, text([](To to) { return &to.inv.signing.key; }), HelpPart::kSigning,
     "sign with KEY: a PKCS#12 file, or a PKCS#11 URI such as\n"
     "pkcs11:token=Registrar;object=signing-key (the token signs)"},
    {"--sign-chain", "FILE", {"--sign"}, text([](To to) { return &to.inv.signing.chainPath; }), HelpPart::kSigning,
     "intermediate certificates (PEM) to go with the signature"},
    {"--sign-pin-file", "FILE", {"--sign"}, secretFile([](To to) { return &to.inv.signing.pinPath; }),
     HelpPart::kSigning,
     "the key's PIN or password: the first line of FILE;\n"
     "without it, the environment variable BILLPRINT_SIGN_PIN"},
    {"--pkcs11-module", "PATH", {"--sign"}, text([](To to) { return &to.inv.signing.modulePath; }),
     HelpPart::kSigning, "the token's PKCS#11 module (default: p11-kit's proxy)"},
    {"--timestamp-url", "URL", {"--sign"}, text([](To to) { return &to.inv.signing.timestampUrl; }),
     HelpPart::kSigning,
     "add a time-stamp from this RFC 3161 authority; a document\n"
     "that cannot be time-stamped is not written"},
    {"--timestamp-ca", "FILE", {"--sign", "--timestamp-url"},
     text([](To to) { return &to.inv.signing.timestampCaPath; }), HelpPart::kSigning,
     "the certificate authorities (PEM) the time-stamping\n"
     "authority's certificate must chain to; without it the\n"
     "authority is not authenticated (use an https URL)"},
    {"--timestamp-user", "NAME", {"--sign", "--timestamp-url"},
     text([](To to) { return &to.inv.signing.timestampUser; }), HelpPart::kSigning,
     "log in to the time-stamping authority as NAME (the URL\n"
     "carries no user name or password)"},
    {"--timestamp-password-file", "FILE", {"--sign", "--timestamp-user"},
     secretFile([](To to) { return &to.inv.signing.timestampPasswordPath; }), HelpPart::kSigning,
     "the login's password: the first line of FILE; without\n"
     "it, the environment variable BILLPRINT_TIMESTAMP_PASSWORD"},

    {"--pdfa", "", {}, flag([](To to) { return &to.inv.pdfa; }), HelpPart::kArchive,
     "write each PDF as an archival file (PDF/A-2a)"},
    {"--encrypt", "", {}, flag([](To to) { return &to.inv.encryption.encrypt; }), HelpPart::kArchive,
     "encrypt each PDF (AES-256); its password is the last six\n"
     "characters of the investor's identity document number,\n"
     "each one that is not a digit taken as 9; a document\n"
     "without that number fails and its data file is kept"},
    {"--user-password-file", "FILE", {"--encrypt"},
     secretFile([](To to) { return &to.inv.encryption.userPasswordPath; }), HelpPart::kArchive,
     "one password for every document: the first line of FILE"},
    {"--owner-password-file", "FILE", {"--encrypt"},
     secretFile([](To to) { return &to.inv.encryption.ownerPasswordPath; }), HelpPart::kArchive,
     "the owner password (first line of FILE); without it no\n"
     "owner password opens the documents"},

    {"--mail", "URL", {}, text([](To to) { return &to.inv.batchOptions.mail.url; }), HelpPart::kMailing,
     "the mail server: smtp://HOST[:PORT] (port 25, STARTTLS\n"
     "required but on this machine) or smtps://HOST[:PORT]\n"
     "(port 465, TLS from the start)"},
    {"--mail-ca", "FILE", {"--mail"}, text([](To to) { return &to.inv.batchOptions.mail.caPath; }),
     HelpPart::kMailing,
     "certificate authorities (PEM) for the server's\n"
     "certificate, beside the system's"},
    {"--mail-user", "NAME", {"--mail"}, text([](To to) { return &to.inv.batchOptions.mail.user; }),
     HelpPart::kMailing, "log in to the server as NAME"},
    {"--mail-password-file", "FILE", {"--mail", "--mail-user"},
     secretFile([](To to) { return &to.inv.batchOptions.mail.passwordPath; }), HelpPart::kMailing,
     "the login's password: the first line of FILE; without\n"
     "it, the environment variable BILLPRINT_MAIL_PASSWORD"},
    {"--mail-from", "ADDRESS", {"--mail"}, text([](To to) { return &to.inv.batchOptions.mail.from; }),
     HelpPart::kMailing, "the sender's address, local@domain (required)"},
    {"--mail-from-name", "TEXT", {"--mail"}, text([](To to) { return &to.inv.batchOptions.mail.fromName; }),
     HelpPart::kMailing, "the sender's display name (UTF-8)"},
    {"--mail-to-field", "N", {"--mail"}, text([](To to) { return &to.pending.mailToField; }), HelpPart::kMailing,
     "the header record's field with the investor's address\n"
     "(required; 17 in the samples)"},
    {"--mail-text", "FILE", {"--mail"}, text([](To to) { return &to.inv.batchOptions.mail.textPath; }),
     HelpPart::kMailing,
     "the letter's text (UTF-8), with {name}, {period} and\n"
     "{title}; without it, the program's own Chinese letter"},
    {"--mail-preview", "DIR", {"--mail"}, text([](To to) { return &to.inv.batchOptions.mail.previewDir; }),
     HelpPart::kMailing,
     "write each message to DIR/NAME.eml instead of sending\n"
     "it; no server is contacted, no data file is deleted"},
    {"--mail-rate", "N", {"--mail"}, text([](To to) { return &to.pending.mailRate; }), HelpPart::kMailing,
     "at most N messages a second in the whole run"},
    {"--mail-timeout", "SECONDS", {"--mail"}, text([](To to) { return &to.pending.mailTimeout; }),
     HelpPart::kMailing,
     "how long to wait for each of the server's replies\n"
     "(60 unless given; 1 to 600)"},
};
// clang-format on

// Each part of --help that describes options: the words before its options
// and after them.
struct HelpPartText {
  HelpPart part;
  std::string_view heading, closing;
};

const HelpPartText kHelpParts[] = {
    {HelpPart::kSingleJob,
     "Options (anywhere on the line; -- ends them, so that a data file named -h is\n"
     "given as -- -h or ./-h):\n",
     ""},
    {HelpPart::kBatch,
     "Batch mode (--batch): every DATAFILE, and every path listed, made by the rules\n"
     "above, several at a time, without windows:\n",
     "  --printer NAME and --keep as above. A file another run holds is skipped.\n"},
    {HelpPart::kPrintFiles, "Print files for a print shop (--batch with --print-files DIR):\n",
     "  With --printer NAME each print file, once complete, is one job on NAME.\n"},
    {HelpPart::kSigning,
     "Signed documents (with --pdf, or --batch with --out): each PDF carries a\n"
     "PAdES digital signature that PDF readers verify:\n",
     "A file that holds a PIN or password must be a regular file, not a symbolic\n"
     "link, that only its owner can read or write (chmod 600).\n"},
    {HelpPart::kArchive, "Archive and delivery (with --pdf, or --batch with --out):\n",
     "--pdfa and --encrypt cannot be combined; either works with --sign.\n"},
    {HelpPart::kMailing,
     "Mailing (batch with --out and --encrypt): each PDF written is mailed to its\n"
     "investor; a document is done (its data file deleted) once the server took it:\n",
     ""},
};

// An option's descriptions begin in this column (from 0); a name too long to
// leave a blank before it stands on a line of its own.
constexpr std::size_t kDescriptionColumn = 21;

// The entry of `names` ("--pdf PATH") in --help, described by `help`.
std::string helpEntry(const std::string& names, std::string_view help) {
  std::string entry = "  " + names;
  if (entry.size() < kDescriptionColumn)
    entry.resize(kDescriptionColumn, ' ');
  else
    entry += "\n" + std::string(kDescriptionColumn, ' ');
  for (std::size_t start = 0; start < help.size();) {
    const std::size_t end = std::min(help.find('\n', start), help.size());
    if (start > 0) entry += std::string(kDescriptionColumn, ' ');
    entry.append(help.substr(start, end - start));
    entry += '\n';
    start = end + 1;
  }
  return entry;
}

}  // namespace

bool Option::given(OptionTargets targets) const {
  return takesValue() ? !slot.text(targets)->empty() : *slot.flag(targets);
}

bool Option::dependsOn(std::string_view other) const {
  return std::find(needs.begin(), needs.end(), other) != needs.end();
}

std::span<const Option> options() { return kOptions; }

const Option* findOption(std::string_view name) {
  for (const Option& option : kOptions)
    if (option.name == name || (!option.alias.empty() && option.alias == name)) return &option;
  return nullptr;
}

std::string optionsHelp() {
  std::string text;
  for (const HelpPartText& part : kHelpParts) {
    if (!text.empty()) text += '\n';
    text += part.heading;
    std::string names;  // the options that share the next description
    for (const Option& option : kOptions) {
      if (option.part != part.part) continue;
      if (!names.empty()) names += ", ";
      if (!option.alias.empty()) names.append(option.alias).append(", ");
      names += option.name;
      if (!option.value.empty()) names.append(" ").append(option.value);
      if (option.help.empty()) continue;
      text += helpEntry(names, option.help);
      names.clear();
    }
    text += part.closing;
  }
  return text;
}

}  // namespace bp::app
