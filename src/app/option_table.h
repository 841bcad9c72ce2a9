// The program's options, each declared once: its name, its value, the options
// it is usable only with, where its value goes and how --help describes it.
// The command line is read, checked and explained from this one table.
#pragma once
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "app/command_line.h"

namespace bp::app {

// The values that are checked and converted only once the whole line is read.
struct PendingValues {
  std::string from, out, report, jobs, shard, delimiter, quote;
  std::string mailToField, mailRate, mailTimeout;
  std::string printFiles, printFileSize, order, inserterCode;
};

// What the options of one command line fill in.
struct OptionTargets {
  Invocation& inv;
  PendingValues& pending;
};

// Where an option's value goes: a text, or a flag the option sets.
struct OptionSlot {
  std::string* (*text)(OptionTargets) = nullptr;
  bool* (*flag)(OptionTargets) = nullptr;
  bool secretFile = false;  // the text names a file that holds a PIN or password
};

// The parts of --help that describe options, in their order there.
enum class HelpPart { kNone, kSingleJob, kBatch, kPrintFiles, kSigning, kArchive, kMailing };

struct Option {
  std::string_view name;   // "--pdf"
  std::string_view value;  // what --help calls its value ("PATH"); empty for a flag
  // The options it is usable only with; without one of them it is bad usage,
  // "option NAME needs --OTHER". Needs with a message of their own (PDF
  // output, mailing's needs) are checked by the command line's code.
  std::array<std::string_view, 2> needs;
  OptionSlot slot;
  // The part of --help that describes it; kNone: it has no line there of its
  // own, the text around the options names it.
  HelpPart part;
  // Its description in --help, line by line; empty: the option shares the
  // line of the option after it.
  std::string_view help;
  // Its one-letter form ("-h"), for the few flags whose short form users
  // expect; empty for the others.
  std::string_view alias = {};

  bool takesValue() const { return slot.text != nullptr; }
  // True when the command line gave the option (a value or its flag).
  bool given(OptionTargets targets) const;
  // True when `other` is one of the options it needs.
  bool dependsOn(std::string_view other) const;
};

// Every option, in the order --help describes them.
std::span<const Option> options();

// The option named `name` ("--pdf", or its one-letter form "-h"), or nullptr.
const Option* findOption(std::string_view name);

// The parts of --help that describe the options: each part's heading, one
// entry per option (its name and value, its description from column 22) and
// the part's closing words; a blank line between parts.
std::string optionsHelp();

}  // namespace bp::app
