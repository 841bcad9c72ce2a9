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
#include <cmath>
#include <cstdio>

#include "engine/page_store.h"
#include "text/codec.h"

namespace bp::engine {

namespace {

std::string number(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.3f", value);
  std::string text = buffer;
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  if (text == "-0") text = "0";
  return text;
}

std::string quoted(std::string_view utf8) {
  std::string out = "\"";
  for (const char c : utf8) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(c));
          out += escape;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

std::string colour(Rgb rgb) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "#%06x", static_cast<unsigned>(rgb & 0xFFFFFF));
  return quoted(buffer);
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

std::string itemJson(const Item& item) {
  std::string out = "{\"band\": " + quoted(item.band) + ", \"name\": " + quoted(item.name) +
                    ", \"kind\": " + quoted(kindName(item.kind)) + ", \"x\": " + number(item.x) +
                    ", \"y\": " + number(item.y) + ", \"w\": " + number(item.w) + ", \"h\": " + number(item.h);
  if (isText(item.kind)) {
    out += ", \"text\": " + quoted(text::toUnicode(item.text).toStdString());
    out += ", \"align\": " + quoted(alignName(item.align));
    out += ", \"font\": {\"family\": " + quoted(item.font.family) + ", \"px\": " + number(item.font.px) +
           ", \"bold\": " + (item.font.bold ? "true" : "false") + "}";
  }
  const bool fills = isText(item.kind) || item.kind == ElementKind::Box;
  if (fills && item.fill) out += ", \"fill\": " + colour(*item.fill);
  return out + "}";
}

std::string bandJson(const PlacedBand& band) {
  return "{\"name\": " + quoted(band.name) + ", \"y\": " + number(band.y) + ", \"h\": " + number(band.h) + "}";
}

}  // namespace

std::string PageStore::toJson() const {
  std::string out = "{\"title\": " + quoted(title) + ", \"pages\": [";
  for (std::size_t p = 0; p < pages.size(); ++p) {
    const Page& page = pages[p];
    out += p ? ",\n  " : "\n  ";
    out += "{\"page\": " + std::to_string(page.number) + ",\n   \"bands\": [";
    for (std::size_t b = 0; b < page.bands.size(); ++b) out += (b ? ", " : "") + bandJson(page.bands[b]);
    out += "],\n   \"items\": [";
    for (std::size_t i = 0; i < page.items.size(); ++i) out += (i ? ",\n    " : "\n    ") + itemJson(page.items[i]);
    out += "]}";
  }
  return out + "]}\n";
}

}  // namespace bp::engine
