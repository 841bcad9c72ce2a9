// A value sent between the run and its worker processes, as MessagePack
// (nlohmann's type macros list its fields once). MessagePack keeps a
// string's bytes as they are: a kind or an error may quote a data file's GB
// bytes.
#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace bp::batch {

template <typename T>
std::string toMessagePack(const T& value) {
  std::string bytes;
  nlohmann::json::to_msgpack(nlohmann::json(value), bytes);
  return bytes;
}

// None when the bytes are no such value.
template <typename T>
std::optional<T> fromMessagePack(std::string_view bytes) {
  try {
    return nlohmann::json::from_msgpack(bytes.begin(), bytes.end()).get<T>();
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
}

}  // namespace bp::batch
