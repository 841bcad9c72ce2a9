// One print file of a run, made in a child process (batch/forked_child.h):
// each data file claimed, read and laid out in turn, its pages added to the
// print file as one mailpiece; a file that fails is left out, its outcome
// failed and the file kept. Once every file is in, the manifest and then the
// PDF are put in place, each whole and durable (nothing is at their places
// before), and with a printer the PDF is sent as one job. Then the outcomes go
// to the run: one per data file, in their order, and the print file's; the
// claims are held until the run's word that it recorded them (the run deletes
// the data files of the mailpieces meanwhile).
#pragma once
#include <string>
#include <vector>

#include "batch/options.h"
#include "batch/print_file_names.h"

namespace bp::batch {

// The mailpiece kinds by the data file's first line: "confirmation" (0),
// "statement" (1), "certificate" (2).
std::string mailpieceKind(const std::string& kind);

// Makes the print file `name` of the data files `paths`; writes the answers to
// `answers`, waits on `word`. Returns the exit code.
int makePrintFile(const std::vector<std::string>& paths, const PrintFileName& name, const BatchOptions& options,
                  int answers, int word);

}  // namespace bp::batch
