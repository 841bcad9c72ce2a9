// The mailing block on labels placed as in the statement's and the
// confirmation's title bands.
#include <gtest/gtest.h>

#include <array>

#include "engine/model.h"
#include "gb.h"
#include "layout/line_breaker.h"
#include "layout/mailing_block.h"
#include "text/measure.h"

namespace bp::layout {
namespace {

using test::gb;
using test::times;

struct Place {
  double left, top, width;
};

struct Template {
  const char* name;
  std::array<Place, 6> places;  // zip, address 1-3, recipient 1-2
  // Recipient tops after an address of 1, 2 and 3 display lines.
  std::array<std::array<double, 2>, 3> recipientTops;
};

const Template kTemplates[] = {
    {"Statement",
     {{{86, 101, 81}, {86, 118, 89}, {86, 134, 89}, {86, 151, 89}, {86, 166, 89}, {86, 183, 89}}},
     {{{136, 154}, {152, 170}, {169, 187}}}},
    {"Confirmation",
     {{{49, 28, 81}, {49, 48, 89}, {49, 68, 89}, {49, 88, 89}, {49, 108, 89}, {49, 127, 89}}},
     {{{66, 84}, {86, 104}, {106, 124}}}},
};

const engine::Font kLabelFont{"新宋体", 15};
const std::string kSuffix = "  \xCA\xD5";  // two spaces and 收

// An address of m characters, all different within a display line.
std::string address(int m) {
  return times(gb("北京市海淀区中关村南大街甲五号院"), 20).substr(0, 2 * static_cast<std::size_t>(m));
}

class MailingBlock : public ::testing::TestWithParam<Template> {
 protected:
  MailingBlock() {
    const char* names[] = {"LabZipCode", "LabAddress1", "LabAddress2", "LabAddress3", "LabSJRName1", "LabSJRName2"};
    for (std::size_t i = 0; i < 6; ++i) {
      engine::Element& e = band_.add(names[i], engine::ElementKind::Label);
      const Place& p = GetParam().places[i];
      e.left = p.left;
      e.top = p.top;
      e.width = p.width;
      e.height = 17;
      e.font = kLabelFont;
      e.align = engine::Align::Left;
      e.fill = engine::kWhite;
      e.autoSize = true;
      e.setCaption(std::string("Label") + std::to_string(i));  // a design-time placeholder
      all_[i] = &e;
    }
    labels_ = {all_[0], all_[1], all_[2], all_[3], all_[4], all_[5]};
  }

  void fill(const std::string& name, const std::string& addr, const std::string& zip) {
    resetMailingBlock(labels_);
    recipientStep(memoText_, labels_, name);
    addressStep(memoText_, labels_, addr);
    postcodeStep(labels_, zip);
  }

  std::array<std::string, 3> addressCaptions() const {
    return {labels_.LabAddress1->caption(), labels_.LabAddress2->caption(), labels_.LabAddress3->caption()};
  }
  std::array<double, 3> addressSizes() const {
    return {labels_.LabAddress1->textFont().px, labels_.LabAddress2->textFont().px, labels_.LabAddress3->textFont().px};
  }

  engine::Band band_{"title", engine::BandKind::Title, 300};
  std::array<engine::Element*, 6> all_{};
  MailingLabels labels_{};
  LineBreaker memoText_{252};
};

// Hanzi per address line when the labels are set at `px` instead of 15: the
// address breaker's font is made smaller in the same ratio (usable width 229,
// a hanzi 11 px at 15).
int hanziPerLineAt(double px) { return static_cast<int>(229 / (11 * px / 15) + 1e-9); }

TEST_P(MailingBlock, RecipientFollowsTheLastAddressLine) {
  const struct {
    int characters;
    int lines;    // display lines at 15 px
    int perLine;  // hanzi per printed line
    double px;    // the size they print in
  } cases[] = {{5, 1, 20, 15},
               {20, 1, 20, 15},
               {21, 2, 20, 15},
               {45, 3, 20, 15},
               // More than three lines: whole on the three, smaller.
               {61, 4, 21, 14.5},
               {85, 5, hanziPerLineAt(10.5), 10.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.characters);
    const std::string addr = address(c.characters);
    fill(gb("张三"), addr, "100080");

    std::array<std::string, 3> expected;
    const std::size_t lineBytes = 2 * static_cast<std::size_t>(c.perLine);
    for (int i = 0; i < std::min(c.lines, 3); ++i)
      expected[static_cast<std::size_t>(i)] = addr.substr(lineBytes * static_cast<std::size_t>(i), lineBytes);
    EXPECT_EQ(addressCaptions(), expected);
    EXPECT_EQ(addressSizes(), (std::array<double, 3>{c.px, c.px, c.px}));
    // An auto-size label is as wide as its caption in that size.
    EXPECT_DOUBLE_EQ(labels_.LabAddress1->width,
                     text::textWidth(engine::Font{"新宋体", c.px}, labels_.LabAddress1->caption()) + 1);

    const auto& tops = GetParam().recipientTops[static_cast<std::size_t>(std::min(c.lines, 3) - 1)];
    EXPECT_EQ(labels_.LabSJRName1->top, tops[0]);
    EXPECT_EQ(labels_.LabSJRName2->top, tops[1]);
    // The postcode and address labels never move.
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(all_[i]->top, GetParam().places[i].top) << i;
  }
}

TEST_P(MailingBlock, AddressTooLongEvenAt7PxEndsInAnEllipsis) {
  fill(gb("张三"), address(200), "100080");
  const int perLine = hanziPerLineAt(7);
  const std::string addr = address(200);
  const std::size_t line = 2 * static_cast<std::size_t>(perLine);
  EXPECT_EQ(addressCaptions(), (std::array<std::string, 3>{addr.substr(0, line), addr.substr(line, line),
                                                           addr.substr(2 * line, line - 2) + gb("…")}));
  EXPECT_EQ(addressSizes(), (std::array<double, 3>{7, 7, 7}));
  EXPECT_EQ(labels_.LabSJRName1->top, GetParam().recipientTops[2][0]);

  // The next address that fits is back at 15 px.
  fill(gb("张三"), address(5), "100080");
  EXPECT_EQ(addressSizes(), (std::array<double, 3>{15, 15, 15}));
}

TEST_P(MailingBlock, EmptyAddressIsOneEmptyLine) {
  fill(gb("张三"), "", "100080");
  EXPECT_EQ(addressCaptions(), (std::array<std::string, 3>{}));
  EXPECT_EQ(labels_.LabAddress1->width, 0);
  EXPECT_EQ(labels_.LabSJRName1->top, GetParam().recipientTops[0][0]);
  EXPECT_EQ(labels_.LabSJRName2->top, GetParam().recipientTops[0][1]);
}

TEST_P(MailingBlock, AddressLosesEveryAsciiSpaceButKeepsTheIdeographicSpace) {
  fill(gb("张三"), gb(" 北京市 海淀区  中关村   南大街　5号 "), "");
  EXPECT_EQ(labels_.LabAddress1->caption(), gb("北京市海淀区中关村南大街　5号"));
  // The label takes the width of its caption and keeps its left edge.
  EXPECT_DOUBLE_EQ(labels_.LabAddress1->width, text::textWidth(kLabelFont, labels_.LabAddress1->caption()) + 1);
  EXPECT_EQ(labels_.LabAddress1->left, GetParam().places[1].left);
}

TEST_P(MailingBlock, RecipientLines) {
  const struct {
    const char* what;
    std::string name;
    std::string first, second;
    double px = 15;
  } cases[] = {
      {"one line", gb("张三"), gb("张三") + kSuffix, ""},
      {"spaces in the name stay", "Zhang  San", "Zhang  San" + kSuffix, ""},
      {"suffix fits exactly", address(18), address(18) + kSuffix, ""},
      {"suffix wraps to the second line", address(20), address(20) + "  ", "\xCA\xD5"},
      {"two lines", address(25), address(20), address(25).substr(40) + kSuffix},
      // 24 hanzi a line at 13 px; at 13.5 the suffix would need a third line.
      {"three lines print whole on the two, smaller", address(45), address(24), address(45).substr(48) + kSuffix, 13},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fill(c.name, address(30), "100080");
    EXPECT_EQ(labels_.LabSJRName1->caption(), c.first);
    EXPECT_EQ(labels_.LabSJRName2->caption(), c.second);
    EXPECT_EQ(labels_.LabSJRName1->textFont().px, c.px);
    EXPECT_EQ(labels_.LabSJRName2->textFont().px, c.px);
    // Placed under the two address lines whatever the recipient's lines.
    EXPECT_EQ(labels_.LabSJRName1->top, GetParam().recipientTops[1][0]);
    EXPECT_EQ(labels_.LabSJRName2->top, GetParam().recipientTops[1][1]);
  }
}

TEST_P(MailingBlock, PostcodeIsTakenUnchanged) {
  fill(gb("张三"), gb("北京"), " 100 080");
  EXPECT_EQ(labels_.LabZipCode->caption(), " 100 080");
}

TEST_P(MailingBlock, ResetEmptiesEveryCaption) {
  resetMailingBlock(labels_);
  for (const engine::Element* e : all_) {
    EXPECT_EQ(e->caption(), "") << e->name();
    EXPECT_EQ(e->width, 0) << e->name();
  }
}

TEST_P(MailingBlock, SecondFillGivesTheSameBlock) {
  struct State {
    std::string caption;
    double left, top, width;
    bool operator==(const State&) const = default;
  };
  auto snapshot = [&] {
    std::vector<State> s;
    for (const engine::Element* e : all_) s.push_back({e->caption(), e->left, e->top, e->width});
    return s;
  };
  const std::string name = address(22), addr = gb("广东省 深圳市") + address(50), zip = "518000";
  fill(name, addr, zip);
  const auto first = snapshot();
  fill(name, addr, zip);
  EXPECT_EQ(snapshot(), first);

  // The address step places the recipient whatever ran before it.
  resetMailingBlock(labels_);
  addressStep(memoText_, labels_, addr);
  recipientStep(memoText_, labels_, name);
  postcodeStep(labels_, zip);
  EXPECT_EQ(snapshot(), first);
}

INSTANTIATE_TEST_SUITE_P(Templates, MailingBlock, ::testing::ValuesIn(kTemplates),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bp::layout
