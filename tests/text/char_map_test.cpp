// The map from characters to values the measuring and the PDF's faces look
// texts up in: every key added is found with its value, through the table's
// growth, and a key never added is not.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "text/char_map.h"

namespace bp::text {
namespace {

TEST(CharMap, FindsEveryKeyAddedWithItsValueAndNoOther) {
  CharMap<std::string> map;
  EXPECT_EQ(map.find(0x41), nullptr);  // empty
  // One- two- and four-byte codes, 0 (a NUL byte) among them, enough to grow the table a few times.
  std::vector<std::uint32_t> keys = {0, 0x41, 0xB0A1, 0xD6D0, 0x8139EF30, 0xFE39FE39};
  for (std::uint32_t second = 0xA1; second < 0xFF; ++second)
    for (std::uint32_t lead = 0xB0; lead < 0xB8; ++lead) keys.push_back(lead << 8 | second);
  for (const std::uint32_t key : keys) EXPECT_EQ(map.add(key, std::to_string(key)), std::to_string(key));
  for (const std::uint32_t key : keys) {
    const std::string* found = map.find(key);
    ASSERT_NE(found, nullptr) << key;
    EXPECT_EQ(*found, std::to_string(key));
  }
  for (const std::uint32_t absent : {0x42u, 0xB8A1u, 0xB0A0u, 0x8139EF31u}) EXPECT_EQ(map.find(absent), nullptr);
}

}  // namespace
}  // namespace bp::text
