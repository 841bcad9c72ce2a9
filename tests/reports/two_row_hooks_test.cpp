// The two-row cells' print hooks over whole passes of a confirmation: what they
// print leaves the template as designed, and an empty value (which calls no
// hook) prints as the value before it left its text, across passes too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "confirmation_fixture.h"

namespace bp::doctest {
namespace {

const std::string kTwoLines = "定期定额投资申购确认";               // business type: two lines
const std::string kSpread = std::string(60, 'X') + "证券投资基金";  // fund name: more than two lines at 7 px

TEST_F(ConfirmationTest, TwoRowCellHooksLeaveTheTemplateAsDesigned) {
  const engine::PageStore store =
      bothPasses(afterHeader({confirmationRow(1, kSpread, kTwoLines), confirmationRow(2, "短名", "申购")}));
  ASSERT_FALSE(store.pages.empty());
  // A spread fund name and a two-line business type printed, smaller or hidden.
  EXPECT_NE(named(store.pages[0], "QRDBText2")->h, doc.QRDBText2->height);
  for (const auto& [text, width] :
       {std::pair{doc.QRDBText10, 65.0}, std::pair{doc.QRDBText4, 65.0}, std::pair{doc.QRDBText5, 65.0},
        std::pair{doc.QRDBText11, 92.0}, std::pair{doc.QRDBText2, 92.0}, std::pair{doc.QRDBText3, 92.0}}) {
    SCOPED_TRACE(text->name());
    EXPECT_EQ(text->width, width);
    EXPECT_EQ(text->fitPx, 0);
  }
}

// How many rows print an item of the element (an empty value prints one in the
// width the hook last returned, none when that was 0).
int rowsWith(const engine::PageStore& store, const std::string& name) {
  int n = 0;
  for (const engine::Page& page : store.pages)
    for (const engine::Item& item : page.items) n += item.name == name;
  return n;
}

TEST_F(ConfirmationTest, AnEmptyValuePrintsInTheWidthTheLastValueLeft) {
  // Row 1's business type is empty: the first pass prints its three texts in
  // their design widths, the second as the last row of the first left them
  // (the one-line text hidden, the two lines shown).
  const std::vector<std::string> rows =
      afterHeader({confirmationRow(1, "短名", ""), confirmationRow(2, "短名", "申购"), confirmationRow(3, "短名", ""),
                   confirmationRow(4, "短名", kTwoLines)});
  const engine::PageStore first = prepare(rows);
  EXPECT_EQ(rowsWith(first, "QRDBText10"), 3);  // rows 1, 2, 3
  EXPECT_EQ(rowsWith(first, "QRDBText4"), 2);   // rows 1, 4
  const engine::PageStore second = engine::previewPass(doc);
  EXPECT_EQ(rowsWith(second, "QRDBText10"), 2);  // rows 2, 3
  EXPECT_EQ(rowsWith(second, "QRDBText4"), 2);   // rows 1, 4
}

}  // namespace
}  // namespace bp::doctest
