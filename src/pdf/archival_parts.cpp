#include "pdf/archival_parts.h"

#include "pdf/pdf_bytes.h"
#include "pdf/srgb_icc.h"

namespace bp::pdf {

namespace {

constexpr const char* kCondition = "sRGB IEC61966-2.1";

}  // namespace

const std::string& srgbProfile() {
  static const std::string bytes(reinterpret_cast<const char*>(kSrgbIcc), sizeof kSrgbIcc);
  return bytes;
}

// Compressed once per process: every archival file carries the same bytes.
const std::string& deflatedSrgbProfile() {
  static const std::string bytes = syntax::deflate(srgbProfile(), 9);
  return bytes;
}

int writeIccProfile(PdfObjects& objects, const std::string& deflatedBytes, int components) {
  const int profile = objects.add();
  objects.stream(profile, "/N " + std::to_string(components) + " /Filter /FlateDecode ", deflatedBytes);
  return profile;
}

void writeOutputIntent(PdfObjects& objects, syntax::Writer& catalog) {
  writeOutputIntent(objects, catalog, "GTS_PDFA1", kCondition, "http://www.color.org",
                    writeIccProfile(objects, deflatedSrgbProfile(), 3));
}

void writeOutputIntent(PdfObjects& objects, syntax::Writer& catalog, const char* subtype, const char* condition,
                       const char* registry, int profile) {
  catalog.name("OutputIntents").openArray().open().name("Type").name("OutputIntent").name("S").name(subtype);
  catalog.name("OutputConditionIdentifier").string(objects.literal(condition));
  catalog.name("RegistryName").string(objects.literal(registry));
  catalog.name("Info").string(objects.literal(condition)).name("DestOutputProfile").reference(profile);
  catalog.close().closeArray();
}

}  // namespace bp::pdf
