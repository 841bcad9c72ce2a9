#include "encryption/investor_password.h"

#include <vector>

#include "data/gb_bytes.h"
#include "data/secret.h"
#include "data/text_ops.h"

namespace bp::encryption {

namespace {

constexpr std::size_t kPasswordChars = 6;

}  // namespace

std::string investorPassword(const data::BillFile& bill) {
  std::string number;
  const int header = bill.readHeader(-1, [&number](const data::HeaderValue& v) {
    if (v.field == data::kIdentityNumberField) number = data::trim(v.value);
  });
  if (header < 0) return {};
  std::vector<std::string_view> chars;  // GB2312: one or two bytes each
  for (std::size_t i = 0; i < number.size(); i += data::charWidth(number, i))
    chars.push_back(std::string_view(number).substr(i, data::charWidth(number, i)));
  std::string password;
  if (chars.size() >= kPasswordChars)
    for (auto c = chars.end() - kPasswordChars; c != chars.end(); ++c)
      password += (c->size() == 1 && (*c)[0] >= '0' && (*c)[0] <= '9') ? (*c)[0] : '9';
  // The whole number is no part of the password: it goes.
  data::wipe(number);
  return password;
}

}  // namespace bp::encryption
