// The checks of an encrypted, tagged PDF that the fuzz_pdf target writes.
#pragma once
#include <string>

// Traps unless `bytes` is a well-formed PDF that opens with `password` alone,
// encrypted with revision 6 and `permissions`, with `pageCount` pages and a
// consistent structure tree.
void checkEncryptedPdf(const std::string& bytes, const std::string& password, int permissions, int pageCount);
