#include "batch/mailpiece_order.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <tuple>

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

std::string encodeSortKey(const SortKey& key) {
  std::string bytes;
  nlohmann::json::to_msgpack(nlohmann::json(key), bytes);
  return bytes;
}

SortKey decodeSortKey(const std::string& bytes) {
  try {
    return nlohmann::json::from_msgpack(bytes.begin(), bytes.end()).get<SortKey>();
  } catch (const nlohmann::json::exception&) {
  }
  return SortKey{};
}

}  // namespace bp::batch
