// The program's command line: the three positional arguments the calling
// program passes, and the options for unattended and test use.
#pragma once
#include <string>
#include <vector>

#include "batch/options.h"
#include "encryption/encryption_options.h"
#include "signing/signing_options.h"

namespace bp::app {

struct Invocation {
  // Positional arguments 1 to 3 exactly as given; a missing one is empty.
  std::string argument1, argument2, argument3;
  std::string pdfPath;                       // --pdf PATH: the output pass writes a PDF instead of printing
  std::string printerName;                   // --printer NAME: a named queue instead of the default one
  std::string dumpPath;                      // --dump-pages PATH: the output pass's pages as JSON
  bool keep = false;                         // --keep: the data file is not deleted
  signing::SigningOptions signing;           // --sign KEY and its options: the PDF is signed
  bool pdfa = false;                         // --pdfa: the PDF is an archival file (PDF/A-2b)
  encryption::EncryptionOptions encryption;  // --encrypt and its password files
  bool help = false;
  bool version = false;

  // --batch: many data files, each by the single job's rules (see batch/options.h).
  bool batch = false;
  batch::BatchOptions batchOptions;
};

// Outcome of reading argv: either an invocation or a usage error text.
struct ParsedCommandLine {
  Invocation invocation;
  std::string usageError;  // empty when the command line is usable
  // No argument at all: bad usage, answered with the usage lines. (The calling
  // program always passes a data file.)
  bool noArguments = false;
};

// Options may stand anywhere; "--" ends them. Only arguments that begin with
// "--" are taken as options, and -h and -V, the short forms of --help and
// --version (a data file named -h is given as ./-h, or after --); a fourth
// and further positional argument is ignored. With --batch every positional argument is a data file. The options
// are those of the table in app/option_table.h.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& args);
ParsedCommandLine parseCommandLine(int argc, char** argv);

// The path of the data file: argument 1 trimmed.
std::string dataFilePath(const std::string& argument1);
// The byte at position 16 of argument 2, trimmed; "," when that leaves nothing.
std::string fieldDelimiterFrom(const std::string& argument2);
// The byte at position 15 of argument 3, trimmed; the double quote when that
// leaves nothing or "@".
std::string quoteMarkFrom(const std::string& argument3);

// The text of --version.
std::string versionText();

// The two lines "Usage: ..." that begin --help, also shown for no argument.
std::string usageLines(const std::string& program);

// The text of --help.
std::string usageText(const std::string& program);

}  // namespace bp::app
