// The issuer's contact details, printed on the statement and the confirmation.
// Kept in this one place; UTF-8 here, converted where they are set as captions.
#pragma once

namespace bp::reports::issuer {

inline constexpr const char* kHotline = "400-828-0066";
inline constexpr const char* kWebAddress = "www.zenlorfund.example";
inline constexpr const char* kPostalAddress = "上海市浦东新区澄岳路88号澄岳金融大厦12楼";
inline constexpr const char* kPostcode = "200120";
inline constexpr const char* kEmail = "service@zenlorfund.example";

}  // namespace bp::reports::issuer
