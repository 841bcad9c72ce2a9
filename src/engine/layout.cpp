#include "engine/layout.h"

#include <string>

#include "data/record_table.h"
#include "engine/paginator.h"
#include "engine/picture.h"
#include "text/measure.h"
#include "text/wrap.h"

namespace bp::engine {

namespace {

constexpr double kFitSlack = 1e-6;

// The text of a data text in a row: its column of that row, or nothing.
std::string cellText(const Element& element, int row) {
  if (!element.table || row < 0) return {};
  const int column = data::RecordTable::columnNumber(element.column);
  if (column <= 0) return {};
  return element.table->cell(row, column);
}

std::string_view withoutTrailingSpaces(std::string_view line) {
  while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
  return line;
}

double lineX(const Item& item, const Font& font, const std::string& line) {
  switch (item.align) {
    case Align::Left: return item.x;
    case Align::Right: return item.x + item.w - text::textWidth(font, withoutTrailingSpaces(line));
    case Align::Center: return item.x + (item.w - text::textWidth(font, withoutTrailingSpaces(line))) / 2;
  }
  return item.x;
}

// Adds line `index` of the box if it lies entirely within the box height.
bool addLine(Item& item, const Font& font, int index, const std::string& text) {
  const double height = text::lineHeight(font);
  if ((index + 1) * height > item.h + kFitSlack) return false;
  item.lines.push_back({lineX(item, font, text), item.y + index * height + text::ascent(font), text, font});
  return true;
}

void layOutText(Item& item) {
  int index = 0;
  for (const std::string& line : text::wrapText(item.font, item.text, item.w))
    if (!addLine(item, item.font, index++, line)) break;
}

void layOutRichText(Item& item, const Element& element) {
  int index = 0;
  for (const std::string& paragraph : element.paragraphs()) {
    std::vector<std::string> lines = text::wrapRichText(item.font, paragraph, item.w);
    if (lines.empty()) lines.emplace_back();  // an empty paragraph still takes its line
    for (const std::string& line : lines)
      if (!addLine(item, item.font, index++, line)) return;
  }
}

std::string joinParagraphs(const std::vector<std::string>& paragraphs) {
  std::string text;
  for (std::size_t i = 0; i < paragraphs.size(); ++i) {
    if (i) text += "\r\n";
    text += paragraphs[i];
  }
  return text;
}

// The text a label, data text or page-number field prints, after its hook.
std::string printedText(Element& element, int row, int pageNumber) {
  std::string text;
  switch (element.kind()) {
    case ElementKind::Label: text = element.caption(); break;
    case ElementKind::DataText: text = cellText(element, row); break;
    case ElementKind::PageNumber: text = std::to_string(pageNumber); break;
    default: break;
  }
  if (element.onPrint && !text.empty()) element.onPrint(element, text);
  return text;
}

void layOutElement(Element& element, const PlacedBand& band, int row, int pageNumber, Page& page) {
  Item item;
  item.band = band.name;
  item.name = element.name();
  item.kind = element.kind();
  item.x = element.left;
  item.y = band.y + element.top;
  item.h = element.height;
  item.align = element.align;
  item.font = element.font;
  item.color = element.color;

  switch (element.kind()) {
    case ElementKind::Label:
    case ElementKind::DataText:
    case ElementKind::PageNumber:
      item.text = printedText(element, row, pageNumber);
      item.w = element.width;  // a hook may have changed it
      if (item.w <= 0) return;
      item.fill = element.fill;
      layOutText(item);
      break;
    case ElementKind::RichText:
      item.w = element.width;
      if (item.w <= 0) return;
      item.text = joinParagraphs(element.paragraphs());
      item.fill = element.fill;
      layOutRichText(item, element);
      break;
    case ElementKind::Box:
      item.w = element.width;
      if (item.w <= 0) return;
      item.fill = element.fill;
      break;
    case ElementKind::HorLine:
      item.w = element.width;
      if (item.w <= 0) return;
      break;
    case ElementKind::Picture:
      item.w = element.width;
      if (item.w <= 0) return;
      item.picture = element.picture;
      item.pictureX = item.x;
      item.pictureY = item.y;
      if (item.picture && element.centerPicture) {
        item.pictureX += (item.w - item.picture->width()) / 2.0;
        item.pictureY += (item.h - item.picture->height()) / 2.0;
      }
      break;
  }
  page.items.push_back(std::move(item));
}

}  // namespace

void layoutReport(Report& report, const std::function<void(Page& page)>& eachPage) {
  Page page;
  for (const PagePlan& plan : paginate(report)) {
    page.number = plan.number;
    page.bands.clear();
    page.items.clear();
    for (const BandPlacement& placed : plan.bands) {
      page.bands.push_back({placed.band->name(), placed.y, static_cast<double>(placed.band->height)});
      const PlacedBand& band = page.bands.back();
      for (const auto& element : placed.band->elements()) layOutElement(*element, band, placed.row, plan.number, page);
    }
    eachPage(page);
  }
}

int countPages(Report& report) {
  const std::vector<PagePlan> plans = paginate(report);
  // Only texts have hooks: printedText calls them and passes every other element by.
  for (const PagePlan& plan : plans)
    for (const BandPlacement& placed : plan.bands)
      for (const auto& element : placed.band->elements()) printedText(*element, placed.row, plan.number);
  return static_cast<int>(plans.size());
}

PageStore layoutReport(Report& report) {
  PageStore store;
  store.title = report.title();
  layoutReport(report, [&store](Page& page) { store.pages.push_back(std::move(page)); });
  return store;
}

}  // namespace bp::engine
