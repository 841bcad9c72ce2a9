// The issuer's contact details, printed on the statement and the confirmation
// and given in the letters that go with mailed documents.
// Kept in this one place; UTF-8 here, converted where they are set as captions.
// The confirmation prints all five on one 700-px line in 11-px type (about 430 px
// left for the values): keep them short.
#pragma once

namespace bp::data::issuer {

// The name the issuer signs its letters with.
inline constexpr const char* kShortName = "澄岳基金";
inline constexpr const char* kHotline = "400-828-0066";
inline constexpr const char* kWebAddress = "www.zenlor.example";
inline constexpr const char* kPostalAddress = "上海市浦东新区澄岳路88号";
inline constexpr const char* kPostcode = "200120";
inline constexpr const char* kEmail = "kf@zenlor.example";

}  // namespace bp::data::issuer
