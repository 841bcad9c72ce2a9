#include "pdf/archival_parts.h"

#include "pdf/pdf_bytes.h"
#include "pdf/srgb_icc.h"

namespace bp::pdf {

using syntax::reference;

namespace {

constexpr const char* kCondition = "sRGB IEC61966-2.1";

// Compressed once per process: every archival file carries the same bytes.
const std::string& deflatedProfile() {
  static const std::string bytes = syntax::deflate(srgbProfile(), 9);
  return bytes;
}

}  // namespace

const std::string& srgbProfile() {
  static const std::string bytes(reinterpret_cast<const char*>(kSrgbIcc), sizeof kSrgbIcc);
  return bytes;
}

std::string writeOutputIntent(PdfObjects& objects) {
  const int profile = objects.add();
  objects.stream(profile, "/N 3 /Filter /FlateDecode ", deflatedProfile());
  return " /OutputIntents [<< /Type /OutputIntent /S /GTS_PDFA1 /OutputConditionIdentifier " +
         objects.literal(kCondition) + " /RegistryName " + objects.literal("http://www.color.org") + " /Info " +
         objects.literal(kCondition) + " /DestOutputProfile " + reference(profile) + " >>]";
}

}  // namespace bp::pdf
