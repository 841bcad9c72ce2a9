#include "engine/layout.h"

#include <string>

#include "data/record_table.h"
#include "engine/paginator.h"
#include "engine/picture.h"
#include "engine/text_box.h"

namespace bp::engine {

namespace {

// The text of a data text in a row: its column of that row, or nothing.
std::string cellText(const Element& element, int row) {
  if (!element.table || row < 0) return {};
  const int column = data::RecordTable::columnNumber(element.column);
  if (column <= 0) return {};
  return element.table->cell(row, column);
}

// What a label, data text or page-number field prints, after its hook.
Printed printedText(Element& element, int row, int pageNumber) {
  std::string text;
  switch (element.kind()) {
    case ElementKind::Label: text = element.caption(); break;
    case ElementKind::DataText: text = cellText(element, row); break;
    case ElementKind::PageNumber: text = std::to_string(pageNumber); break;
    default: break;
  }
  return element.onPrint.print(element, std::move(text));
}

// A text's item, in the width, size and box it prints in.
void addText(Item& item, const Element& element, const Band& model, const PlacedBand& band, Printed printed,
             Page& page) {
  item.w = printed.width;
  if (item.w <= 0) return;
  item.text = std::move(printed.text);
  if (printed.spread) item.y = band.y + printed.spread->top, item.h = printed.spread->height;
  item.font = element.textFont(printed.fitPx);
  item.fill = element.fill;
  setText(item, element, model, printed.spread.has_value());
  page.items.push_back(std::move(item));
}

void layOutElement(Element& element, const Band& model, const PlacedBand& band, int row, int pageNumber, Page& page) {
  Item item;
  item.band = band.name;
  item.occurrence = page.bands.size() - 1;
  item.name = element.name();
  item.kind = element.kind();
  item.x = element.left;
  item.y = band.y + element.top;
  item.w = element.width;
  item.h = element.height;
  item.align = element.align;
  item.font = element.font;
  item.color = element.color;

  switch (element.kind()) {
    case ElementKind::Label:
    case ElementKind::DataText:
    case ElementKind::PageNumber:
      addText(item, element, model, band, printedText(element, row, pageNumber), page);
      return;
    case ElementKind::RichText:
      addText(item, element, model, band, asDesigned(element, joinLines(element.paragraphs())), page);
      return;
    case ElementKind::Box: item.fill = element.fill; break;
    case ElementKind::HorLine: break;
    case ElementKind::Picture:
      item.picture = element.picture;
      item.pictureX = item.x;
      item.pictureY = item.y;
      if (item.picture && element.centerPicture) {
        item.pictureX += (item.w - item.picture->width()) / 2.0;
        item.pictureY += (item.h - item.picture->height()) / 2.0;
      }
      break;
  }
  if (item.w > 0) page.items.push_back(std::move(item));
}

}  // namespace

void layoutReport(Report& report, const std::function<void(Page& page)>& eachPage) {
  Page page;
  const std::vector<PagePlan> plans = paginate(report);
  for (const PagePlan& plan : plans) {
    page.number = plan.number;
    page.last = &plan == &plans.back();
    page.bands.clear();
    page.items.clear();
    for (const BandPlacement& placed : plan.bands) {
      page.bands.push_back({placed.band->name(), placed.y, static_cast<double>(placed.band->height)});
      const PlacedBand& band = page.bands.back();
      for (const auto& element : placed.band->elements())
        layOutElement(*element, *placed.band, band, placed.row, plan.number, page);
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
