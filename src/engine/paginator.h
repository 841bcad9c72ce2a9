// Page breaking of a banded report: where every band occurrence goes, worked
// out from the band structure and the number of rows of each table alone
// (no fonts, no painting). Lengths are kept in tenths of a millimetre the way
// the page settings are given; placements come back in px at 96 dpi.
#pragma once
#include <functional>
#include <vector>

#include "engine/model.h"

namespace bp::engine {

constexpr int kNoRow = -2;     // a band that is not a table row (headers, footers, title)
constexpr int kBlankRow = -1;  // the one blank row printed for an empty table

struct BandPlacement {
  const Band* band = nullptr;
  double y = 0;      // px from the top of the sheet (fractions allowed)
  int row = kNoRow;  // table row (from 0), kBlankRow or kNoRow
};

struct PagePlan {
  int number = 1;
  std::vector<BandPlacement> bands;  // in print order
};

// Rows a sub-detail band runs over; 0 for an empty table or none bound.
using RowCounter = std::function<int(const Band&)>;

// Pages of the report with the row counts given by `rows`.
std::vector<PagePlan> paginate(const Report& report, const RowCounter& rows);
// Pages of the report over the tables bound to its sub-detail bands.
std::vector<PagePlan> paginate(const Report& report);

// px to tenths of a millimetre, unrounded.
double pxToTenths(double px);
double tenthsToPx(double tenths);
// Rounds to a whole number, halves to the even neighbour.
double roundTenths(double tenths);
// Total height of the page footer bands, unrounded tenths.
double footerReserve(const Report& report);
// Space a band needs before it prints, tenths: its height plus, for a linked
// band, that band's unrounded need and its height in px once more; rounded.
double neededSpace(const Band& band);

}  // namespace bp::engine
