// Every name a document's reading plan (its .structure.cpp) gives is one of its
// template's: a band it has, an element of that band. A name the template
// lacks would leave the element it meant reading as a stray paragraph.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "layout/line_breaker.h"
#include "reports/document.h"
#include "tagging/band_templates.h"

namespace bp::reports {
namespace {

using Names = std::vector<std::pair<std::string, std::string>>;  // (band, element)

void addTexts(Names& names, const std::string& band, const std::vector<tagging::Text>& texts) {
  for (const tagging::Text& text : texts) names.emplace_back(band, text.element);
}

void addPart(Names& names, const std::string& band, const tagging::Part& part) {
  addTexts(names, band, part.texts);
  for (const tagging::Part& child : part.parts) addPart(names, band, child);
}

// The names of the plan, each with the band it says the element prints in.
Names namesOf(const tagging::Plan& plan) {
  Names names;
  for (const tagging::BandParts& band : plan.bands) {
    names.emplace_back(band.band, "");
    for (const tagging::Part& part : band.parts) addPart(names, band.band, part);
    for (const std::string& element : band.pagination) names.emplace_back(band.band, element);
  }
  for (const tagging::Table& table : plan.tables) {
    names.emplace_back(table.headerBand, "");
    names.emplace_back(table.rowBand, "");
    for (const auto& cell : table.headerCells) addTexts(names, table.headerBand, cell);
    for (const auto& cell : table.rowCells) addTexts(names, table.rowBand, cell);
  }
  return names;
}

class StructureNames : public ::testing::TestWithParam<const char*> {};

TEST_P(StructureNames, AreTheTemplatesBandsAndElements) {
  layout::Breakers breakers;
  const std::unique_ptr<Document> doc = createDocument(GetParam(), breakers);
  ASSERT_TRUE(doc);
  ASSERT_TRUE(doc->structure());
  const tagging::Plan& plan = doc->structure()->plan();
  EXPECT_TRUE(doc->element(plan.title)) << "title " << plan.title;
  const Names names = namesOf(plan);
  ASSERT_GT(names.size(), 20u);
  for (const auto& [band, element] : names) {
    const engine::Band* b = doc->band(band);
    ASSERT_TRUE(b) << "band " << band;
    if (!element.empty()) EXPECT_TRUE(b->element(element)) << band << " has no " << element;
  }
}

INSTANTIATE_TEST_SUITE_P(Documents, StructureNames, ::testing::Values("0", "1", "2"),
                         [](const auto& info) { return std::string("Kind") + info.param; });

}  // namespace
}  // namespace bp::reports
