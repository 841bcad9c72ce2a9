// The order of a run's mailpieces for the post (--order postcode): by
// postcode, then by sheets, then by the list's order, so that the trays follow
// the post's routes; a document without a mailing block (the certificate), or
// a file whose header could not be read, comes last, with an empty postcode.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace bp::batch {

struct SortKey {
  std::size_t place = 0;      // in the run's list (its shard), from 0
  bool mailingBlock = false;  // the document prints a postcode
  std::string postcode;       // header field 6, as the mailing block prints it
  int sheets = 0;             // the pages the preparation pass counts (one page a sheet)
};

// Sorts the keys as stated above (postcodes compared byte by byte).
void sortForThePost(std::vector<SortKey>& keys);

// The key as bytes for the pipe between a worker and the run, and back; a
// broken message gives a key without a mailing block.
std::string encodeSortKey(const SortKey& key);
SortKey decodeSortKey(const std::string& bytes);

}  // namespace bp::batch
