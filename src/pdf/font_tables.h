// The tables of one font face (the "glyf", "head", ... of a TrueType face).
// They are read straight from the face's file, mapped into memory, so that of
// a large face (the Song face's outlines are some 20 MB) only the parts a
// document uses are ever loaded; when the file cannot be found, Qt copies them.
#pragma once
#include <QByteArray>
#include <QRawFont>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace bp::pdf {

class FontTables {
 public:
  explicit FontTables(const QRawFont& raw);
  ~FontTables();
  FontTables(const FontTables&) = delete;
  FontTables& operator=(const FontTables&) = delete;

  // The table's bytes, valid as long as this object; empty when there is none.
  std::string_view table(const char* tag);
  bool mapped() const { return map_ != nullptr; }

 private:
  bool mapFile(const std::string& file, int index, const QByteArray& head);
  void unmap();

  QRawFont raw_;
  const char* map_ = nullptr;
  std::size_t size_ = 0;
  std::map<std::string, std::pair<std::uint32_t, std::uint32_t>> directory_;  // tag -> offset, length
  std::map<std::string, QByteArray> copies_;
};

}  // namespace bp::pdf
