// The password the documents' own notes give the investor: the last six
// characters of the identity document number in the header record, each one
// that is not a digit taken as 9.
#pragma once
#include <string>

#include "data/bill_file.h"

namespace bp::encryption {

// The header record's identity number (data::kIdentityNumberField), cut as
// the documents cut it. "" when there is no
// header record or its number has fewer than six characters: such a password
// would be guessed at once.
std::string investorPassword(const data::BillFile& bill);

}  // namespace bp::encryption
