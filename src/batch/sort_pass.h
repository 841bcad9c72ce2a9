// The sort keys of a run's data files, for --order postcode: read by as many
// child processes as the run has jobs, each a share of the list. Each data
// file is claimed before it is read, its header read once for its postcode and
// its pages counted by the preparation pass, and let go again: the worker that
// puts it into a print file claims it anew (a file another run took meanwhile
// is skipped there).
#pragma once
#include <string>
#include <vector>

#include "batch/mailpiece_order.h"
#include "batch/options.h"

namespace bp::batch {

// One key per path, in the paths' order (place = the index). A file that
// could not be read, or whose child died, gets a key without a mailing block.
std::vector<SortKey> readSortKeys(const std::vector<std::string>& paths, const BatchOptions& options);

}  // namespace bp::batch
