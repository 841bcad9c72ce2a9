#include "pdf/archival_parts.h"

#include "pdf/pdf_bytes.h"
#include "pdf/srgb_icc.h"

namespace bp::pdf {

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

void writeOutputIntent(PdfObjects& objects, syntax::Writer& catalog) {
  const int profile = objects.add();
  objects.stream(profile, "/N 3 /Filter /FlateDecode ", deflatedProfile());
  catalog.name("OutputIntents").openArray().open().name("Type").name("OutputIntent").name("S").name("GTS_PDFA1");
  catalog.name("OutputConditionIdentifier").string(objects.literal(kCondition));
  catalog.name("RegistryName").string(objects.literal("http://www.color.org"));
  catalog.name("Info").string(objects.literal(kCondition)).name("DestOutputProfile").reference(profile);
  catalog.close().closeArray();
}

}  // namespace bp::pdf
