#include "layout/mailing_block.h"

#include <array>

#include "engine/model.h"
#include "layout/fit_lines.h"
#include "layout/line_breaker.h"

namespace bp::layout {

namespace {

const std::string kRecipientSuffix = "  \xCA\xD5";  // two spaces and 收

std::string withoutAsciiSpaces(const std::string& text) {
  // Bytes of two-byte characters are never 0x20, so a byte-wise filter keeps
  // every GB2312 character intact, the ideographic space (A1 A1) among them.
  std::string out;
  out.reserve(text.size());
  for (const char c : text)
    if (c != ' ') out += c;
  return out;
}

// Puts the breaker's text on the labels, one display line each: as broken, or
// when it takes more display lines than there are labels, whole on all of them
// in one smaller size. Returns how many labels it used (at least one).
template <std::size_t N>
int putLines(const LineBreaker& memoText, const std::array<engine::Element*, N>& labels) {
  for (engine::Element* label : labels) {
    label->setCaption({});
    label->fitPx = 0;
  }
  const int n = memoText.lineCount();
  if (n <= static_cast<int>(N)) {
    const int used = n < 1 ? 1 : n;
    for (int i = 0; i < used; ++i) labels[static_cast<std::size_t>(i)]->setCaption(memoText.line(i));
    return used;
  }
  const FittedLines fitted = fitLines(memoText, labels[0]->font.px, static_cast<int>(N));
  // The size first: an auto-size label takes the width of its caption in it.
  for (engine::Element* label : labels) label->fitPx = fitted.px;
  for (std::size_t i = 0; i < N && i < fitted.lines.size(); ++i) labels[i]->setCaption(fitted.lines[i]);
  return static_cast<int>(N);
}

}  // namespace

void resetMailingBlock(const MailingLabels& labels) {
  for (engine::Element* label : {labels.LabZipCode, labels.LabAddress1, labels.LabAddress2, labels.LabAddress3,
                                 labels.LabSJRName1, labels.LabSJRName2}) {
    label->fitPx = 0;
    label->setCaption({});
  }
}

void recipientStep(LineBreaker& memoText, const MailingLabels& labels, const std::string& field4) {
  memoText.clear();
  memoText.add(field4 + kRecipientSuffix);
  putLines(memoText, std::array<engine::Element*, 2>{labels.LabSJRName1, labels.LabSJRName2});
}

void addressStep(LineBreaker& memoText, const MailingLabels& labels, const std::string& field5) {
  memoText.clear();
  memoText.add(withoutAsciiSpaces(field5));
  const std::array<engine::Element*, 3> lines{labels.LabAddress1, labels.LabAddress2, labels.LabAddress3};
  const int used = putLines(memoText, lines);

  const engine::Element& anchor = *lines[static_cast<std::size_t>(used - 1)];
  labels.LabSJRName1->top = anchor.top + anchor.height + 1;
  labels.LabSJRName2->top = labels.LabSJRName1->top + labels.LabSJRName1->height + 1;
}

void postcodeStep(const MailingLabels& labels, const std::string& field6) { labels.LabZipCode->setCaption(field6); }

}  // namespace bp::layout
