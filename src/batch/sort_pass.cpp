#include "batch/sort_pass.h"

#include <unistd.h>

#include <algorithm>
#include <exception>

#include "batch/claim.h"
#include "batch/forked_child.h"
#include "batch/frames.h"
#include "data/bill_file.h"
#include "data/data_file.h"
#include "data/write_all.h"
#include "job/prepared_job.h"
#include "layout/line_breaker.h"

namespace bp::batch {

namespace {

SortKey keyOf(const std::string& path, std::size_t place, const BatchOptions& options, layout::Breakers& breakers) {
  SortKey key;
  key.place = place;
  const Claim claim(path);
  if (claim.result() != Claim::Result::Taken) return key;
  try {
    data::BillFile bill{{}, options.fieldDelimiter, options.quoteMark};
    data::loadDataFile(bill.lines, path, claim.fd());
    const std::string kind = bill.kind();
    bill.readHeader(-1, [&key](const data::HeaderValue& v) {
      if (v.field == data::kPostcodeField) key.postcode = v.value;
    });
    key.sheets = job::prepareJob(bill, breakers).pages;
    key.mailingBlock = kind == "0" || kind == "1";  // the confirmation and the statement
  } catch (const std::exception&) {
    key.mailingBlock = false;
  }
  return key;
}

}  // namespace

std::vector<SortKey> readSortKeys(const std::vector<std::string>& paths, const BatchOptions& options) {
  std::vector<SortKey> keys(paths.size());
  for (std::size_t i = 0; i < keys.size(); ++i) keys[i].place = i;
  const std::size_t shares =
      std::clamp<std::size_t>(static_cast<std::size_t>(options.jobs), 1, std::max<std::size_t>(paths.size(), 1));
  // Share k: the places k, k + shares, ...
  std::vector<ForkedChild> children;
  for (std::size_t k = 0; k < shares; ++k) {
    children.push_back(forkChild([&, k](int answers, int) {
      layout::Breakers breakers;
      std::string bytes;
      for (std::size_t i = k; i < paths.size(); i += shares)
        appendFrame(bytes, encodeSortKey(keyOf(paths[i], i, options, breakers)));
      return data::writeAll(answers, bytes) ? 0 : 1;
    }));
  }
  for (std::size_t k = 0; k < shares; ++k) {
    ForkedChild& child = children[k];
    if (child.pid < 0) continue;
    FrameReader reader(child.answers.get());
    std::string message;
    for (std::size_t i = k; i < paths.size() && reader.next(message); i += shares) {
      keys[i] = decodeSortKey(message);
      keys[i].place = i;
    }
    child.answers.reset();
    child.word.reset();
    reapChild(child.pid);
  }
  return keys;
}

}  // namespace bp::batch
