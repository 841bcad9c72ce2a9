#include "batch/mailpiece_order.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <tuple>

#include "batch/message_pack.h"

namespace bp::batch {

NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(SortKey, place, mailingBlock, postcode, sheets)

void sortForThePost(std::vector<SortKey>& keys) {
  std::sort(keys.begin(), keys.end(), [](const SortKey& a, const SortKey& b) {
    const std::string& codeA = a.mailingBlock ? a.postcode : std::string();
    const std::string& codeB = b.mailingBlock ? b.postcode : std::string();
    return std::forward_as_tuple(!a.mailingBlock, codeA, a.sheets, a.place) <
           std::forward_as_tuple(!b.mailingBlock, codeB, b.sheets, b.place);
  });
}

std::string encodeSortKey(const SortKey& key) { return toMessagePack(key); }

SortKey decodeSortKey(const std::string& bytes) { return fromMessagePack<SortKey>(bytes).value_or(SortKey{}); }

}  // namespace bp::batch
