// E-mail addresses as a run takes them: a plain local@domain, nothing that
// would need quoting or could reach a mail header or an SMTP command as more
// than one address.
#pragma once
#include <string>
#include <string_view>

namespace bp::mail {

// The longest address SMTP carries in a path.
inline constexpr std::size_t kMaxAddressBytes = 254;

// Why `address` is no usable address ("it is empty", "it holds a blank", ...);
// "" when it is one.
std::string addressProblem(std::string_view address);

// The part after the "@" of an address that addressProblem takes.
std::string_view domainOf(std::string_view address);

}  // namespace bp::mail
