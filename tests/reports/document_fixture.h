// Helpers shared by the document tests: bill data files written from UTF-8
// texts, the inputs a print job sets, and look-ups in laid-out pages.
#pragma once
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "data/bill_file.h"
#include "engine/page_store.h"
#include "layout/line_breaker.h"
#include "reports/document.h"
#include "text/codec.h"

namespace bp::doctest {

inline std::string gb(std::string_view utf8) { return text::toGb(utf8); }
inline std::string utf8(const std::string& gbBytes) { return text::toUnicode(gbBytes).toStdString(); }

// One record line of `count` quoted fields: field 1 is the record type, the
// others come from `values` (field number -> UTF-8 text) or stay empty.
inline std::string record(char type, int count, const std::map<int, std::string>& values,
                          const std::string& delimiter = ",", const std::string& quote = "\"") {
  std::string line;
  for (int n = 1; n <= count; ++n) {
    if (n > 1) line += delimiter;
    std::string value;
    if (n == 1) {
      value = std::string(1, type);
    } else if (auto it = values.find(n); it != values.end()) {
      value = gb(it->second);
    }
    line += quote + value + quote;
  }
  return line;
}

// A bill data file: the four control lines, then the record lines, CR LF ends.
inline std::string billFile(const std::string& kind, const std::string& start, const std::string& end,
                            const std::vector<std::string>& records) {
  std::string text = kind + "\r\n0\r\n" + start + "\r\n" + end + "\r\n";
  for (const std::string& r : records) text += r + "\r\n";
  return text;
}

// What a print job owns around one document: the bill data file and the breakers.
struct Job {
  data::BillFile bill;
  layout::Breakers breakers;

  // Loads the file and sets the document's inputs as the print job does.
  void prepare(reports::Document& doc, const std::string& fileBytes, const std::string& delimiter = ",",
               const std::string& quote = "\"") {
    bill.lines.loadFromBytes(fileBytes);
    bill.delimiter = delimiter;
    bill.quote = quote;
    doc.setInputs(bill);
  }
};

// The placements of a band, over all pages, as (page number, placement).
struct Placement {
  int page;
  engine::PlacedBand band;
};
inline std::vector<Placement> placements(const engine::PageStore& store, const std::string& band) {
  std::vector<Placement> out;
  for (const engine::Page& page : store.pages)
    for (const engine::PlacedBand& b : page.bands)
      if (b.name == band) out.push_back({page.number, b});
  return out;
}

// The items of one band placement: those of that band that start within its
// height (boxes that start a pixel above their band included).
inline std::vector<const engine::Item*> itemsOf(const engine::Page& page, const engine::PlacedBand& band) {
  std::vector<const engine::Item*> out;
  for (const engine::Item& item : page.items)
    if (item.band == band.name && item.y >= band.y - 1 && item.y < band.y + band.h) out.push_back(&item);
  return out;
}

inline const engine::Item* named(const std::vector<const engine::Item*>& items, const std::string& name) {
  for (const engine::Item* item : items)
    if (item->name == name) return item;
  return nullptr;
}

inline const engine::Item* named(const engine::Page& page, const std::string& name) {
  for (const engine::Item& item : page.items)
    if (item.name == name) return &item;
  return nullptr;
}

// The text an element shows, UTF-8: its drawn lines joined; empty when the
// element is absent or suppressed (width 0).
inline std::string shown(const engine::Item* item) {
  if (!item || item->w <= 0) return {};
  std::string text;
  for (const engine::TextLine& line : item->lines) text += line.text;
  return utf8(text);
}

}  // namespace bp::doctest
