#include "app/command_line.h"

#include "data/text_ops.h"

namespace bp::app {

namespace {

// Options that take a value, and where the value goes.
std::string* valueSlot(Invocation& inv, const std::string& name) {
  if (name == "--pdf") return &inv.pdfPath;
  if (name == "--printer") return &inv.printerName;
  if (name == "--dump-pages") return &inv.dumpPath;
  return nullptr;
}

bool* flagSlot(Invocation& inv, const std::string& name) {
  if (name == "--keep") return &inv.keep;
  if (name == "--help") return &inv.help;
  if (name == "--version") return &inv.version;
  return nullptr;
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
    if (std::string* slot = valueSlot(inv, name)) {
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
         "The default printer is the CUPS default destination; as for lp, the PRINTER\n"
         "and LPDEST environment variables and ~/.cups/lpoptions override it.\n"
         "Without a display (no DISPLAY or WAYLAND_DISPLAY) the program runs headless:\n"
         "printing and --pdf work, messages go to standard error only, and a preview\n"
         "request fails.\n"
         "\n"
         "Exit status:\n"
         "  0  the job ran to its end (also when the first line selects no document)\n"
         "  1  the job failed; the message was shown and DATAFILE was kept\n"
         "  2  bad usage: unknown option or missing option value\n";
}

}  // namespace bp::app
