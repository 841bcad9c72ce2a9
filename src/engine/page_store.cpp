// The page store as JSON, for tests and inspection tools:
//   {"title": "...", "pages": [
//     {"page": 1,
//      "bands": [{"name": "QRBand1", "y": 0, "h": 17}, ...],
//      "items": [
//       {"band": "QRBand2", "name": "LabCustName", "kind": "label", "x": 153, "y": 264, "w": 78, "h": 15,
//        "text": "...", "align": "left", "font": {"family": "新宋体", "px": 13, "bold": false},
//        "fill": "#ffffff"}, ...]}]}
// Kinds: label, data, box, line, picture, pagenumber, richtext. Text, align
// (left, right, center) and font only for the text kinds; fill only where the
// item is filled. Numbers: integers when whole, else up to 3 decimals.
#include <cstdio>
#include <cstdlib>

#include "engine/page_store.h"
#include "json/json_line.h"
#include "text/codec.h"

namespace bp::engine {

namespace {

using json::Value;

// Rounded to 3 decimals; an integer when whole, so that it is written without
// a decimal point.
Value number(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.3f", value);
  std::string text = buffer;
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') {
    text.pop_back();
    return std::strtoll(text.c_str(), nullptr, 10);  // "-0" is 0
  }
  // The nearest double to a decimal of up to 3 places is written as that decimal.
  return std::strtod(text.c_str(), nullptr);
}

std::string colour(Rgb rgb) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "#%06x", static_cast<unsigned>(rgb & 0xFFFFFF));
  return buffer;
}

const char* kindName(ElementKind kind) {
  switch (kind) {
    case ElementKind::Label: return "label";
    case ElementKind::DataText: return "data";
    case ElementKind::Box: return "box";
    case ElementKind::HorLine: return "line";
    case ElementKind::Picture: return "picture";
    case ElementKind::PageNumber: return "pagenumber";
    case ElementKind::RichText: return "richtext";
  }
  return "";
}

const char* alignName(Align align) {
  switch (align) {
    case Align::Left: return "left";
    case Align::Right: return "right";
    case Align::Center: return "center";
  }
  return "";
}

bool isText(ElementKind kind) {
  return kind == ElementKind::Label || kind == ElementKind::DataText || kind == ElementKind::PageNumber ||
         kind == ElementKind::RichText;
}

Value itemJson(const Item& item) {
  Value out;
  out["band"] = item.band;
  out["name"] = item.name;
  out["kind"] = kindName(item.kind);
  out["x"] = number(item.x);
  out["y"] = number(item.y);
  out["w"] = number(item.w);
  out["h"] = number(item.h);
  if (isText(item.kind)) {
    out["text"] = text::toUnicode(item.text).toStdString();
    out["align"] = alignName(item.align);
    out["font"] = {{"family", item.font.family}, {"px", number(item.font.px)}, {"bold", item.font.bold}};
  }
  const bool fills = isText(item.kind) || item.kind == ElementKind::Box;
  if (fills && item.fill) out["fill"] = colour(*item.fill);
  return out;
}

Value bandsJson(const std::vector<PlacedBand>& bands) {
  Value out = Value::array();
  for (const PlacedBand& band : bands)
    out.push_back({{"name", band.name}, {"y", number(band.y)}, {"h", number(band.h)}});
  return out;
}

}  // namespace

std::string PageStore::toJson() const {
  // A page's number, bands and items begin lines of their own, and so does
  // each item; every value is written by json::oneLine.
  std::string out = "{\"title\": " + json::oneLine(title) + ", \"pages\": [";
  for (std::size_t p = 0; p < pages.size(); ++p) {
    const Page& page = pages[p];
    out += p ? ",\n  " : "\n  ";
    out += "{\"page\": " + json::oneLine(page.number) + ",\n   \"bands\": " + json::oneLine(bandsJson(page.bands)) +
           ",\n   \"items\": [";
    for (std::size_t i = 0; i < page.items.size(); ++i)
      out += (i ? ",\n    " : "\n    ") + json::oneLine(itemJson(page.items[i]));
    out += "]}";
  }
  return out + "]}\n";
}

}  // namespace bp::engine
