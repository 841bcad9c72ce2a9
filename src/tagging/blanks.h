// The blanks of a fill-in form: runs of two or more underscores in a text
// ("基金账号：________"). They are drawn as decoration, and the element
// around them reads each as "待填写" (to be filled in) instead.
#pragma once
#include <QString>
#include <string_view>
#include <utility>
#include <vector>

namespace bp::tagging {

// What a blank reads as.
inline constexpr char16_t kBlankText[] = u"待填写";

// The blanks of a text (GB bytes): each one's first byte and length.
std::vector<std::pair<std::size_t, std::size_t>> blanksIn(std::string_view gb);

// A text as it is read: each blank as kBlankText.
QString readAloud(std::string_view gb);

}  // namespace bp::tagging
