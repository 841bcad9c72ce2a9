// A map from characters, each as its GB bytes in one number (big-endian), to
// values, in one open-addressed table: texts are looked up character by
// character, and a node per character cost an allocation and a cache miss.
#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace bp::text {

template <typename T>
class CharMap {
 public:
  // The value of `key`, or none.
  const T* find(std::uint32_t key) const {
    if (slots_.empty()) return nullptr;
    for (std::size_t i = home(key);; i = (i + 1) & (slots_.size() - 1)) {
      const Slot& slot = slots_[i];
      if (slot.key == key) return &slot.value;
      if (slot.key == kEmpty) return nullptr;
    }
  }

  // Adds `key`, which the map does not hold, with `value`.
  const T& add(std::uint32_t key, T value) {
    if (2 * (count_ + 1) > slots_.size()) grow();
    ++count_;
    return place(key, std::move(value));
  }

 private:
  // No character's key: the second byte of a GB code is never 0xFF.
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFF;

  struct Slot {
    std::uint32_t key = kEmpty;
    T value{};
  };

  std::size_t home(std::uint32_t key) const {
    return static_cast<std::size_t>((static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15ULL) >> shift_);
  }

  T& place(std::uint32_t key, T value) {
    std::size_t i = home(key);
    while (slots_[i].key != kEmpty) i = (i + 1) & (slots_.size() - 1);
    slots_[i].key = key;
    slots_[i].value = std::move(value);
    return slots_[i].value;
  }

  void grow() {
    std::vector<Slot> old(slots_.empty() ? 256 : 2 * slots_.size());
    old.swap(slots_);
    shift_ = 64;
    for (std::size_t size = slots_.size(); size > 1; size /= 2) --shift_;
    for (Slot& slot : old)
      if (slot.key != kEmpty) place(slot.key, std::move(slot.value));
  }

  std::vector<Slot> slots_;  // a power of two of them, at most half in use
  std::size_t count_ = 0;
  int shift_ = 64;
};

}  // namespace bp::text
