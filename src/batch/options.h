// What a batch run is asked to do, from the command line.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "encryption/document_encryption.h"
#include "encryption/encryption_options.h"
#include "mail/mail_options.h"
#include "mail/rate_gate.h"
#include "signing/pin.h"
#include "signing/signing_options.h"

namespace bp::batch {

struct BatchOptions {
  std::vector<std::string> arguments;  // the command line as given, after the program's name (no secret on it)
  std::vector<std::string> files;      // data files named on the command line, in order
  std::string listPath;                // --from LIST: one path a line, "-" for standard input
  std::string outDir;                  // --out DIR: DIR/NAME.pdf; empty: print each document
  std::string printerName;             // --printer NAME: the queue instead of the default one
  std::string reportPath;              // --report PATH: one JSON line per data file
  std::string fieldDelimiter = ",";    // from --delimiter-setting, as the single job's argument 2
  std::string quoteMark = "\"";        // from --quote-setting, as the single job's argument 3
  bool keep = false;                   // --keep: no data file is deleted
  int jobs = 1;                        // --jobs N: documents in progress at once
  int shardIndex = 0;                  // --shard K/N: the paths whose place in the list is K modulo N
  int shardCount = 1;
  // --print-files DIR: the documents go into print files for a print shop,
  // DIR/NAME.pdf with their manifests DIR/NAME.csv, instead of a PDF or a job each.
  std::string printFilesDir;
  int printFileSize = 5000;         // --print-file-size N: mailpieces in one print file at most
  bool postcodeOrder = false;       // --order postcode: sorted by postcode, then sheets, then the list's order
  bool inserterCode = false;        // --inserter-code datamatrix: a Data Matrix on every sheet
  signing::SigningOptions signing;  // --sign KEY and its options: every PDF is signed
  // The PIN or password, read once by the run; its workers, made by fork, use it.
  std::shared_ptr<const signing::Pin> signingPin;
  bool pdfa = false;                         // --pdfa: every PDF an archival file (PDF/A-2b)
  encryption::EncryptionOptions encryption;  // --encrypt: every PDF encrypted
  // The password files' passwords, read once by the run like the PIN.
  std::shared_ptr<const encryption::Passwords> passwords;
  mail::MailOptions mail;  // --mail URL and its options: every PDF mailed to its investor
  // Read once by the run, like the PIN: the server's password, the registrar's
  // own text, and the pace the run's processes share (nullptr: no limit).
  std::shared_ptr<const data::Secret> mailPassword;
  std::string mailText;
  mail::RateGate::NextTurn* mailTurn = nullptr;
};

}  // namespace bp::batch
