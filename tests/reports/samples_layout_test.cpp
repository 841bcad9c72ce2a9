// The sample bill data files in examples/ lay out as their templates say
// wherever their values fit: only the values that would not fit their boxes
// are set smaller or in a larger box, and exactly those.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "document_fixture.h"
#include "engine/passes.h"
#include "text/wrap.h"

namespace bp::doctest {
namespace {

struct Sample {
  const char* file;
  std::map<std::string, int> changed;  // element -> items laid out otherwise than designed
};

// The upper and lower texts of the two-row cells, by document kind.
const std::map<char, std::set<std::string>> kTwoRowTexts = {
    {'1', {"QRDBText20", "QRDBText21", "QRDBText18", "QRDBText19"}},
    {'0', {"QRDBText2", "QRDBText3", "QRDBText4", "QRDBText5"}},
};

bool isText(const engine::Item& item) {
  return item.kind == engine::ElementKind::Label || item.kind == engine::ElementKind::DataText ||
         item.kind == engine::ElementKind::PageNumber || item.kind == engine::ElementKind::RichText;
}

TEST(Samples, LayOutAsDesignedWhereverTheirValuesFit) {
  const Sample samples[] = {
      {"statement.txt", {{"QRDBText1", 3}, {"QRDBText2", 1}, {"QRDBText16", 8}, {"QRDBText20", 3}, {"QRDBText21", 3}}},
      {"confirmation.txt", {{"QRDBText2", 3}, {"QRDBText3", 3}}},
      {"certificate.txt", {}},
      {"statement-long.txt",
       {{"QRDBText1", 5}, {"QRDBText2", 4}, {"QRDBText16", 196}, {"QRDBText20", 46}, {"QRDBText21", 46}}},
  };
  for (const Sample& sample : samples) {
    SCOPED_TRACE(sample.file);
    std::ifstream in(std::string(BP_SOURCE_DIR) + "/examples/" + sample.file, std::ios::binary);
    ASSERT_TRUE(in) << sample.file;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Job job;
    const std::unique_ptr<reports::Document> doc = reports::createDocument(bytes.substr(0, 1), job.breakers);
    ASSERT_TRUE(doc);
    job.prepare(*doc, bytes);
    const engine::PageStore store = engine::preparePass(*doc);

    std::map<std::string, int> changed;
    for (const engine::Page& page : store.pages) {
      for (const engine::Item& item : page.items) {
        if (!isText(item)) continue;
        const engine::Element* e = doc->element(item.name);
        ASSERT_TRUE(e) << item.name;
        if (item.font.px == e->font.px && item.x == e->left && item.h == e->height) continue;
        ++changed[item.name];
        // Only values that the template's boxes would have cut.
        EXPECT_EQ(e->kind(), engine::ElementKind::DataText) << item.name;
        const auto twoRow = kTwoRowTexts.find(bytes[0]);
        if (twoRow != kTwoRowTexts.end() && twoRow->second.contains(item.name)) {
          EXPECT_LT(item.font.px, e->font.px) << item.name;  // a value of three or more display lines
        } else {
          const std::vector<std::string> lines = text::wrapText(e->font, item.text, e->width);
          EXPECT_GT(static_cast<double>(lines.size()) * e->font.px, e->height) << item.name << " " << utf8(item.text);
        }
      }
    }
    EXPECT_EQ(changed, sample.changed);
  }
}

}  // namespace
}  // namespace bp::doctest
