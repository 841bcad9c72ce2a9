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

std::string writeArchivalParts(PdfObjects& objects, const DocumentInfo& info) {
  const int metadata = objects.add(), profile = objects.add();
  // The metadata stays uncompressed, so that any tool finds it.
  objects.stream(metadata, "/Type /Metadata /Subtype /XML ", xmpPacket(info));
  objects.stream(profile, "/N 3 /Filter /FlateDecode ", deflatedProfile());
  return " /Metadata " + reference(metadata) +
         " /OutputIntents [<< /Type /OutputIntent /S /GTS_PDFA1 /OutputConditionIdentifier " +
         objects.literal(kCondition) + " /RegistryName " + objects.literal("http://www.color.org") + " /Info " +
         objects.literal(kCondition) + " /DestOutputProfile " + reference(profile) + " >>]";
}

}  // namespace bp::pdf
