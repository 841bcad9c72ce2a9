#include "pdf/page_content.h"

#include <cmath>
#include <vector>

#include "pdf/colour.h"
#include "pdf/paint_order.h"
#include "pdf/pdf_bytes.h"

namespace bp::pdf {

using namespace engine;

namespace {

// px at 96 dpi, y downwards from the top, to A4 points from the bottom.
constexpr const char* kPageMatrix = "0.75 0 0 -0.75 0 841.8898 cm\n";

// Which of a text's lines the line breaker broke at a blank, which it left
// out: the text between the line and the next begins with one.
std::vector<bool> brokenAtBlank(const Item& item) {
  std::vector<bool> blank(item.lines.size(), false);
  std::size_t at = 0;
  for (std::size_t i = 0; i < item.lines.size(); ++i) {
    const std::string& line = item.lines[i].text;
    const std::size_t found = line.empty() ? std::string::npos : item.text.find(line, at);
    if (found == std::string::npos) continue;
    at = found + line.size();
    blank[i] = i + 1 < item.lines.size() && at < item.text.size() && item.text[at] == ' ';
  }
  return blank;
}

}  // namespace

const std::string& PageContent::draw(const Page& page) {
  const std::vector<tagging::ItemMarking>& markings = tree_->addPage(page);
  begin(true);
  for (const std::size_t i : paintOrder(page, markings, tree_->lineNodes())) drawItem(page.items[i], markings[i]);
  marks_.close();
  return content_;
}

void PageContent::begin(bool pageMatrix) {
  content_.clear();
  if (pageMatrix) content_ += kPageMatrix;
  fill_ = kBlack;  // the initial fill colour of every page
}

void PageContent::item(const Item& item) { drawItem(item, {}); }

void PageContent::drawItem(const Item& item, const tagging::ItemMarking& marking) {
  switch (item.kind) {
    case ElementKind::Label:
    case ElementKind::DataText:
    case ElementKind::PageNumber:
    case ElementKind::RichText: text(item, marking); break;
    case ElementKind::Box: box(item); break;
    case ElementKind::HorLine: line(item); break;
    case ElementKind::Picture: picture(item, marking); break;
  }
}

// An opaque text fills its box, and its lines are clipped to the box. The
// background and the clip are decoration; the lines are content, each of the
// node its marking gives it. A line broken at a blank ends with it, drawn
// (it has no ink), so that the words either side are read apart.
void PageContent::text(const Item& item, const tagging::ItemMarking& marking) {
  const bool read = marking.marking == tagging::Marking::Content;
  marks_.use(read ? tagging::Marking::Artifact : marking.marking);
  if (item.lines.empty()) {
    if (!item.fill) return;
    marks_.draw();
    setFill(*item.fill);
    rect(item.x, item.y, item.w, item.h);
    content_ += "f\n";
    return;
  }
  marks_.close();
  content_ += "q\n";
  savedFill_ = fill_;
  marks_.draw();
  if (item.fill) setFill(*item.fill);
  rect(item.x, item.y, item.w, item.h);
  content_ += item.fill ? "W f\n" : "W n\n";
  // The text's colour is set in its own marked content, just before its first line.
  bool coloured = false;
  const std::vector<bool> blanks = brokenAtBlank(item);
  for (std::size_t i = 0; i < item.lines.size(); ++i) {
    if (item.lines[i].text.empty()) continue;
    const tagging::NodeId node = read ? tagging::nodeOfLine(marking, tree_->lineNodes(), i) : tagging::NodeId{};
    if (read) marks_.use(tagging::Marking::Content, node);
    if (!coloured) {
      marks_.draw();
      setFill(item.color);
      coloured = true;
    }
    text_.line(content_, item.lines[i], item.color, marks_, blanks[i]);
    if (read) tree_->addText(node, item.lines[i].text, blanks[i]);
  }
  marks_.close();
  endClip();
}

void PageContent::box(const Item& item) {
  if (item.w <= 0 || item.h <= 0) return;
  marks_.use(tagging::Marking::Artifact);
  marks_.draw();
  if (item.fill) {
    setFill(*item.fill);
    rect(item.x, item.y, item.w, item.h);
    content_ += "f\n";
  }
  // The border lies inside the box: columns x and x+w-1, rows y and y+h-1,
  // the ring between the box and the box one pixel smaller all round.
  setFill(kBlack);
  rect(item.x, item.y, item.w, item.h);
  if (item.w > 2 && item.h > 2) {
    rect(item.x + 1, item.y + 1, item.w - 2, item.h - 2);
    content_ += "f*\n";
  } else {
    content_ += "f\n";
  }
}

void PageContent::line(const Item& item) {
  if (item.w <= 0 || item.h <= 0) return;
  marks_.use(tagging::Marking::Artifact);
  marks_.draw();
  setFill(kBlack);
  rect(item.x, item.y + std::floor(item.h / 2), item.w, 1);
  content_ += "f\n";
}

// A figure's marked content holds its clip and its drawing whole.
void PageContent::picture(const Item& item, const tagging::ItemMarking& marking) {
  if (!item.picture || item.w <= 0 || item.h <= 0) return;
  const std::string& name = pictures_.name(*item.picture);
  const bool read = marking.marking == tagging::Marking::Content;
  if (read) marks_.close();
  marks_.use(marking.marking, marking.node);
  marks_.draw();
  clip(item);
  syntax::appendNumbers(content_,
                        {static_cast<double>(item.picture->width()), 0, 0, static_cast<double>(-item.picture->height()),
                         item.pictureX, item.pictureY + item.picture->height()});
  content_ += "cm /" + name + " Do\n";
  endClip();
  if (read) marks_.close();
}

void PageContent::setFill(Rgb rgb) {
  if (fill_ == rgb) return;
  content_ += colourOperator(rgb);
  fill_ = rgb;
}

void PageContent::rect(double x, double y, double w, double h) {
  syntax::appendNumbers(content_, {x, y, w, h});
  content_ += "re\n";
}

// Clipping to a box, undone by endClip(): the fill colour returns to what it was.
void PageContent::clip(const Item& item) {
  content_ += "q ";
  rect(item.x, item.y, item.w, item.h);
  content_ += "W n\n";
  savedFill_ = fill_;
}

void PageContent::endClip() {
  content_ += "Q\n";
  fill_ = savedFill_;
}

}  // namespace bp::pdf
