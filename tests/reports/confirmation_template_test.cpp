// The confirmation's template as built: bands and their links, print order of
// boxes and the texts on them, the coupon's blanks, the notes and the issuer's
// contact details.
#include <gtest/gtest.h>

#include <string>

#include "confirmation_fixture.h"
#include "data/issuer.h"
#include "text/measure.h"
#include "text/wrap.h"

namespace bp::doctest {
namespace {

using engine::BandKind;
using engine::ElementKind;

TEST_F(ConfirmationTest, BandsPrintInTemplateOrder) {
  struct BandCase {
    const char* name;
    BandKind kind;
    int height;
  };
  const BandCase expected[] = {{"QRBand1", BandKind::PageHeader, 67},       {"QRBand3", BandKind::Title, 402},
                               {"QRBand2", BandKind::SubDetailHeader, 84},  {"QRBand7", BandKind::SubDetail, 29},
                               {"QRBand8", BandKind::SubDetailFooter, 126}, {"QRBand9", BandKind::PageFooter, 163}};
  ASSERT_EQ(doc.bands().size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(doc.bands()[i]->name(), expected[i].name);
    EXPECT_EQ(doc.bands()[i]->kind(), expected[i].kind) << expected[i].name;
    EXPECT_EQ(doc.bands()[i]->height, expected[i].height) << expected[i].name;
  }
  EXPECT_EQ(doc.title(), "开放式基金 开户确认书");
  EXPECT_EQ(doc.QRBand7->headerBand, doc.QRBand2);
  EXPECT_EQ(doc.QRBand7->footerBand, doc.QRBand8);
  EXPECT_EQ(doc.QRBand2->linkBand, nullptr);
  EXPECT_TRUE(doc.QRBand7->printIfEmpty);
  EXPECT_TRUE(doc.QRBand1->elements().empty());
}

bool contains(const engine::Element& outer, const engine::Element& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.left + inner.width <= outer.left + outer.width &&
         inner.top + inner.height <= outer.top + outer.height;
}

// An opaque text declared before the box under it would be painted over.
TEST_F(ConfirmationTest, EveryBoxPrintsBeforeTheTextsOnIt) {
  int textsOnBoxes = 0;
  for (const auto& band : doc.bands()) {
    const auto& elements = band->elements();
    for (std::size_t t = 0; t < elements.size(); ++t) {
      const engine::Element& text = *elements[t];
      if (text.kind() != ElementKind::Label && text.kind() != ElementKind::DataText) continue;
      for (std::size_t b = 0; b < elements.size(); ++b) {
        const engine::Element& box = *elements[b];
        if (box.kind() != ElementKind::Box || !contains(box, text)) continue;
        ++textsOnBoxes;
        EXPECT_LT(b, t) << box.name() << " after " << text.name();
        // A text shares the background of its cell.
        EXPECT_EQ(text.fill, box.fill) << text.name();
      }
    }
  }
  // 16 grid texts, 9 column headings and 13 data texts, each on one box.
  EXPECT_EQ(textsOnBoxes, 38);
}

std::string underscores(int n) { return std::string(static_cast<std::size_t>(n), '_'); }

struct Caption {
  const char* label;
  std::string text;  // UTF-8
};

TEST_F(ConfirmationTest, CouponBlanksAreRunsOfUnderscores) {
  const Caption coupon[] = {
      {"QRLabel13", "基金账号：" + underscores(26)},
      {"QRLabel14", "开户证件号码：" + underscores(22)},
      {"QRLabel11", "变更后邮编：" + underscores(24)},
      {"QRLabel12", "变更后地址：" + underscores(24)},
      {"QRLabel1", underscores(36)},
      {"QRLabel15", "联系电话：" + underscores(26)},
      {"QRLabel16",
       "投资人签名：" + underscores(7) + "   " + underscores(4) + "年" + underscores(2) + "月" + underscores(2) + "日"},
  };
  for (const Caption& c : coupon) {
    const engine::Element* label = doc.QRBand3->element(c.label);
    ASSERT_TRUE(label) << c.label;
    EXPECT_EQ(caption(label), c.text) << c.label;
    // The coupon stands at the right and each line fits its column.
    EXPECT_DOUBLE_EQ(label->left, 402);
    EXPECT_LE(text::textWidth(label->font, label->caption()), label->width) << c.label;
  }
}

TEST_F(ConfirmationTest, IssuerDetailsComeFromOnePlace) {
  using namespace data::issuer;
  const Caption expected[] = {
      {"QRLabel17",
       std::string("若对账单寄送地址等联系方式变动，请及时通过销售机构网点，澄岳公司网站，澄岳公司客户服务电话") +
           kHotline + "进行更新，"},
      {"QRLabel18", std::string("或填写右上各栏，沿此虚线剪下，寄往：") + kPostalAddress +
                        "澄岳基金客户服务部（邮编：" + kPostcode + "）"},
      {"QRLabel5", std::string("公司地址：") + kPostalAddress + "  邮编:" + kPostcode + "  客服热线：" + kHotline +
                       "  客服信箱：" + kEmail + "  网站：" + kWebAddress},
  };
  for (const Caption& c : expected) {
    const engine::Element* label = doc.element(c.label);
    ASSERT_TRUE(label) << c.label;
    EXPECT_EQ(caption(label), c.text) << c.label;
    // One line each: a longer text would lose its end.
    EXPECT_EQ(text::wrapText(label->font, label->caption(), label->width).size(), 1u) << c.label;
  }
}

TEST_F(ConfirmationTest, NotesKeepTheirLeadingSpacesAndFitOneLine) {
  struct Note {
    const char* label;
    int spaces;
    const char* start;
  };
  const Note notes[] = {{"QRLabel23", 7, "重要提示："},
                        {"QRLabel32", 7, "1、为了您的账户安全"},
                        {"QRLabel34", 10, "网点办理信息变更。"},
                        {"QRLabel33", 10, "本人承担。"},
                        {"QRLabel35", 7, "2、证件号码的最后六位"},
                        {"QRLabel39", 10, "数字请使用“9”代替"}};
  double top = 0;
  for (const Note& n : notes) {
    const engine::Element* label = doc.QRBand8->element(n.label);
    ASSERT_TRUE(label) << n.label;
    const std::string text = caption(label);
    EXPECT_EQ(text.find_first_not_of(' '), static_cast<std::size_t>(n.spaces)) << n.label;
    EXPECT_EQ(text.compare(static_cast<std::size_t>(n.spaces), std::string(n.start).size(), n.start), 0) << n.label;
    EXPECT_EQ(text::wrapText(label->font, label->caption(), label->width).size(), 1u) << n.label;
    EXPECT_GT(label->top, top) << n.label;  // one under the other
    top = label->top;
  }
}

TEST_F(ConfirmationTest, PageNumberFooterAtTheConfirmationsPositions) {
  struct Footer {
    const char* name;
    ElementKind kind;
    double left;
    const char* text;
  };
  const Footer row[] = {{"QRLabel44", ElementKind::Label, 308, "第"},
                        {"QRSysData1", ElementKind::PageNumber, 324, ""},
                        {"QRLabel45", ElementKind::Label, 364, "页,共"},
                        {"labPageCount", ElementKind::Label, 398, "labPageCount"},
                        {"QRLabel41", ElementKind::Label, 431, "页"}};
  for (const Footer& f : row) {
    const engine::Element* e = doc.QRBand9->element(f.name);
    ASSERT_TRUE(e) << f.name;
    EXPECT_EQ(e->kind(), f.kind) << f.name;
    EXPECT_DOUBLE_EQ(e->left, f.left) << f.name;
    EXPECT_DOUBLE_EQ(e->top, 32) << f.name;
    EXPECT_EQ(caption(e), f.text) << f.name;
    EXPECT_EQ(e->font.family, "宋体");
    EXPECT_EQ(e->font.px, 12);
  }
}

}  // namespace
}  // namespace bp::doctest
