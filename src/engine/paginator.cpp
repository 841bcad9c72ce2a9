#include "engine/paginator.h"

#include <algorithm>
#include <cmath>

#include "data/record_table.h"

namespace bp::engine {

double pxToTenths(double px) { return px * 254.0 / 96.0; }

double tenthsToPx(double tenths) { return tenths * 96.0 / 254.0; }

double roundTenths(double tenths) {
  const double whole = std::floor(tenths);
  const double fraction = tenths - whole;
  if (fraction < 0.5) return whole;
  if (fraction > 0.5) return whole + 1;
  return std::fmod(whole, 2.0) == 0 ? whole : whole + 1;
}

double footerReserve(const Report& report) {
  double reserve = 0;
  for (const auto& band : report.bands())
    if (band->kind() == BandKind::PageFooter) reserve += pxToTenths(band->height);
  return reserve;
}

namespace {

// Unrounded need of a band and the bands it links to. A link that comes back
// to a band already counted ends the chain.
double unroundedNeed(const Band& band, std::vector<const Band*>& seen) {
  seen.push_back(&band);
  double need = pxToTenths(band.height);
  const Band* link = band.linkBand;
  if (link && std::find(seen.begin(), seen.end(), link) == seen.end())
    need += unroundedNeed(*link, seen) + link->height;
  return need;
}

class Paginator {
 public:
  explicit Paginator(const Report& report)
      : report_(report),
        pageLength_(report.page.lengthTenths),
        top_(report.page.topMarginTenths),
        bottom_(report.page.bottomMarginTenths),
        reserve_(footerReserve(report)) {}

  // A band of the content: space check, then placement.
  void print(const Band& band, int row) {
    if (band.height == 0) return;
    const double needed = neededSpace(band);
    if (pages_.empty()) {
      startPage();
    } else {
      const double available = roundTenths(pageLength_ - bottom_ - reserve_ - position_);
      if (needed > available && needed <= pageLength_ - top_ - bottom_) {
        endPage(false);
        startPage();
      }
    }
    place(band, row);
  }

  std::vector<PagePlan> finish() {
    if (!pages_.empty()) endPage(true);
    return std::move(pages_);
  }

 private:
  void place(const Band& band, int row) {
    pages_.back().bands.push_back({&band, tenthsToPx(position_), row});
    position_ += roundTenths(pxToTenths(band.height));
  }

  void startPage() {
    PagePlan page;
    page.number = static_cast<int>(pages_.size()) + 1;
    pages_.push_back(std::move(page));
    position_ = top_;
    if (pages_.size() == 1 && !report_.firstPageHeader) return;
    for (const auto& band : report_.bands())
      if (band->kind() == BandKind::PageHeader && band->height > 0) place(*band, kNoRow);
  }

  void endPage(bool last) {
    position_ = pageLength_ - bottom_ - reserve_;
    if (last && !report_.lastPageFooter) return;
    for (const auto& band : report_.bands())
      if (band->kind() == BandKind::PageFooter && band->height > 0) place(*band, kNoRow);
  }

  const Report& report_;
  const double pageLength_, top_, bottom_, reserve_;
  double position_ = 0;
  std::vector<PagePlan> pages_;
};

}  // namespace

double neededSpace(const Band& band) {
  std::vector<const Band*> seen;
  return roundTenths(unroundedNeed(band, seen));
}

std::vector<PagePlan> paginate(const Report& report, const RowCounter& rows) {
  Paginator paginator(report);
  if (!report.printIfEmpty) return paginator.finish();

  for (const auto& band : report.bands())
    if (band->kind() == BandKind::Title) paginator.print(*band, kNoRow);

  for (const auto& band : report.bands()) {
    if (band->kind() != BandKind::SubDetail) continue;
    const int count = rows(*band);
    if (count <= 0 && !band->printIfEmpty) continue;
    if (band->headerBand) paginator.print(*band->headerBand, kNoRow);
    if (count > 0) {
      for (int row = 0; row < count; ++row) paginator.print(*band, row);
    } else {
      paginator.print(*band, kBlankRow);
    }
    if (band->footerBand) paginator.print(*band->footerBand, kNoRow);
  }
  return paginator.finish();
}

std::vector<PagePlan> paginate(const Report& report) {
  return paginate(report, [](const Band& band) { return band.table ? band.table->rowCount() : 0; });
}

}  // namespace bp::engine
