#include "pdf/font_tables.h"

#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "pdf/font_bytes.h"

namespace bp::pdf {

using font_bytes::u16;
using font_bytes::u32;

FontTables::FontTables(const QRawFont& raw) : raw_(raw) {
  // The files fontconfig knows for the family; the one whose header table is
  // the face's own is the face's file.
  const QByteArray head = raw.fontTable("head");
  if (head.isEmpty()) return;
  FcPattern* pattern = FcPatternCreate();
  const QByteArray family = raw.familyName().toUtf8();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.constData()));
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, nullptr);
  FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
  for (int i = 0; fonts && i < fonts->nfont && !map_; ++i) {
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
    if (FcPatternGetInteger(fonts->fonts[i], FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    mapFile(reinterpret_cast<const char*>(file), index, head);
  }
  if (fonts) FcFontSetDestroy(fonts);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
}

FontTables::~FontTables() { unmap(); }

void FontTables::unmap() {
  if (map_) munmap(const_cast<char*>(map_), size_);
  map_ = nullptr;
  size_ = 0;
  directory_.clear();
}

bool FontTables::mapFile(const std::string& file, int index, const QByteArray& head) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  void* map = MAP_FAILED;
  if (::fstat(fd, &st) == 0 && st.st_size >= 12)
    map = mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);
  if (map == MAP_FAILED) return false;
  map_ = static_cast<const char*>(map);
  size_ = static_cast<std::size_t>(st.st_size);
  const std::string_view bytes(map_, size_);

  // A collection lists the offsets of its faces' headers.
  std::size_t face = 0;
  if (std::memcmp(map_, "ttcf", 4) == 0) {
    const std::uint32_t count = u32(bytes, 8);
    if (index < 0 || static_cast<std::uint32_t>(index) >= count || 12 + 4 * count > size_) {
      unmap();
      return false;
    }
    face = u32(bytes, 12 + 4 * static_cast<std::size_t>(index));
  } else if (index != 0) {
    unmap();
    return false;
  }
  if (face + 12 > size_) {
    unmap();
    return false;
  }
  const std::uint32_t tables = u16(bytes, face + 4);
  for (std::uint32_t t = 0; t < tables; ++t) {
    const std::size_t record = face + 12 + 16 * static_cast<std::size_t>(t);
    if (record + 16 > size_) break;
    const std::uint32_t offset = u32(bytes, record + 8), length = u32(bytes, record + 12);
    if (static_cast<std::size_t>(offset) + length > size_) continue;
    directory_[std::string(map_ + record, 4)] = {offset, length};
  }
  const std::string_view own = table("head");
  if (own.size() == static_cast<std::size_t>(head.size()) && std::memcmp(own.data(), head.constData(), own.size()) == 0)
    return true;
  unmap();
  return false;
}

std::string_view FontTables::table(const char* tag) {
  if (map_) {
    const auto found = directory_.find(tag);
    if (found == directory_.end()) return {};
    return std::string_view(map_ + found->second.first, found->second.second);
  }
  auto found = copies_.find(tag);
  if (found == copies_.end()) found = copies_.emplace(tag, raw_.fontTable(tag)).first;
  return std::string_view(found->second.constData(), static_cast<std::size_t>(found->second.size()));
}

}  // namespace bp::pdf
