// The template model of the banded report engine: a report with its page
// settings, its bands and their elements. Documents derive from Report,
// declare their bands and elements from tables and keep named pointers to them.
// All texts held here are GB2312 bytes, except face names and the report title (UTF-8).
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/print_hook.h"
#include "text/font.h"

namespace bp::data {
class RecordTable;
}

namespace bp::engine {

class Picture;
using text::Font;

enum class BandKind { PageHeader, Title, SubDetailHeader, SubDetail, SubDetailFooter, PageFooter };
enum class ElementKind { Label, DataText, Box, HorLine, Picture, PageNumber, RichText };
enum class Align { Left, Right, Center };

using Rgb = std::uint32_t;        // 0xRRGGBB
constexpr Rgb kWhite = 0xFFFFFF;  // clWindow
constexpr Rgb kBlack = 0x000000;  // clWindowText
constexpr Rgb kNavy = 0x000080;
constexpr Rgb kScrollBar = 0xC8C8C8;  // clScrollBar, the heading-cell grey

class Element {
 public:
  Element(std::string name, ElementKind kind) : name_(std::move(name)), kind_(kind) {}

  const std::string& name() const { return name_; }
  ElementKind kind() const { return kind_; }

  // Position within the band and size, px at 96 dpi.
  double left = 0, top = 0, width = 0, height = 0;
  Font font;
  // A size below the font's that the fill chose for a value it breaks onto a
  // fixed number of lines (the mailing block); 0: the font's own size. Set on
  // every use, as captions and widths are.
  double fitPx = 0;
  // The font the text is set in: the font at fitPx, if that is set (or at a
  // print hook's size).
  Font textFont() const { return textFont(fitPx); }
  Font textFont(double px) const;
  // The text is a value from the data file (every data text is; labels and rich
  // text whose text the fill makes from the header are marked). Such a text is
  // never cut: when it does not fit its box whole, the layout sets it smaller
  // (engine/text_box.h).
  bool holdsValue = false;
  Align align = Align::Left;
  Rgb color = kBlack;          // text colour
  std::optional<Rgb> fill;     // background (labels, data texts, page number) or box fill; none = transparent
  bool autoSize = false;       // labels: width follows the caption, keeping the aligned edge
  bool centerPicture = false;  // pictures: centred in the box, else from the top-left corner

  // Label caption (GB2312). With autoSize the width becomes the caption's width at
  // once: a left-aligned label keeps its left edge, right-aligned its right edge,
  // centred its centre.
  void setCaption(std::string caption);
  const std::string& caption() const { return caption_; }

  // Data text binding: column looked up by name at the start of the layout;
  // no table or no such column prints empty.
  const data::RecordTable* table = nullptr;
  std::string column;
  // Print hook of a text (print_hook.h): what prints in place of its
  // value, its width, size and spread, for one print at a time.
  PrintHook onPrint;

  // Picture content.
  std::shared_ptr<const Picture> picture;

  // Rich text: replaces the whole text; it is split at its line breaks
  // (CR LF, LF, CR) into paragraphs.
  void setRichText(const std::string& text);
  const std::vector<std::string>& paragraphs() const { return paragraphs_; }

 private:
  std::string name_;
  ElementKind kind_;
  std::string caption_;
  std::vector<std::string> paragraphs_;
};

// Lines as one text, set apart by CR LF: how rich text's paragraphs are
// printed, and how a print hook hands a spread text its lines.
std::string joinLines(const std::vector<std::string>& lines);

class Band {
 public:
  Band(std::string name, BandKind kind, int height) : height(height), name_(std::move(name)), kind_(kind) {}

  const std::string& name() const { return name_; }
  BandKind kind() const { return kind_; }

  int height;                                // px; 0 takes no room and prints nothing
  Band* linkBand = nullptr;                  // needed space includes the linked band
  Band* headerBand = nullptr;                // sub-detail: its header band
  Band* footerBand = nullptr;                // sub-detail: its footer band
  const data::RecordTable* table = nullptr;  // sub-detail: rows to print
  bool printIfEmpty = true;                  // sub-detail: an empty open table prints one blank row

  // Elements in print order (declaration order).
  Element& add(std::string name, ElementKind kind);
  const std::vector<std::unique_ptr<Element>>& elements() const { return elements_; }
  Element* element(const std::string& name) const;

 private:
  std::string name_;
  BandKind kind_;
  std::vector<std::unique_ptr<Element>> elements_;
};

struct PageSettings {
  int widthPx = 794, heightPx = 1123;  // A4 at 96 dpi
  int lengthTenths = 2970, widthTenths = 2100;
  int topMarginTenths = 0, bottomMarginTenths = 0, leftMarginTenths = 0, rightMarginTenths = 0;
};

class Report {
 public:
  explicit Report(std::string title) : title_(std::move(title)) {}
  virtual ~Report() = default;
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;

  const std::string& title() const { return title_; }  // UTF-8; print job name, preview caption
  PageSettings page;
  bool firstPageHeader = true;
  bool lastPageFooter = true;
  bool printIfEmpty = true;

  // Bands in declaration order; sub-detail bands print in this order.
  Band& addBand(std::string name, BandKind kind, int height);
  const std::vector<std::unique_ptr<Band>>& bands() const { return bands_; }
  Band* band(const std::string& name) const;
  Element* element(const std::string& name) const;  // searched over all bands

  // Events, raised by the passes: before-print at the start of every pass,
  // after-print only after a pass whose output went to a printer.
  virtual void beforePrint() {}
  virtual void afterPrint() {}

 private:
  std::string title_;
  std::vector<std::unique_ptr<Band>> bands_;
};

}  // namespace bp::engine
