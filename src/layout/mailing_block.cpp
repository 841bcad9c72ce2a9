#include "layout/mailing_block.h"

#include <array>

#include "engine/model.h"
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

}  // namespace

void resetMailingBlock(const MailingLabels& labels) {
  for (engine::Element* label : {labels.LabZipCode, labels.LabAddress1, labels.LabAddress2, labels.LabAddress3,
                                 labels.LabSJRName1, labels.LabSJRName2})
    label->setCaption({});
}

void recipientStep(LineBreaker& memoText, const MailingLabels& labels, const std::string& field4) {
  memoText.clear();
  memoText.add(field4 + kRecipientSuffix);
  labels.LabSJRName1->setCaption({});
  labels.LabSJRName2->setCaption({});
  // A recipient of three or more display lines shows its first two rather
  // than nothing at all.
  const int n = memoText.lineCount();
  labels.LabSJRName1->setCaption(memoText.line(0));
  if (n >= 2) labels.LabSJRName2->setCaption(memoText.line(1));
}

void addressStep(LineBreaker& memoText, const MailingLabels& labels, const std::string& field5) {
  memoText.clear();
  memoText.add(withoutAsciiSpaces(field5));
  const std::array<engine::Element*, 3> lines{labels.LabAddress1, labels.LabAddress2, labels.LabAddress3};
  for (engine::Element* label : lines) label->setCaption({});

  const int used = memoText.lineCount() <= 1 ? 1 : (memoText.lineCount() == 2 ? 2 : 3);
  for (int i = 0; i < used; ++i) lines[static_cast<std::size_t>(i)]->setCaption(memoText.line(i));

  const engine::Element& anchor = *lines[static_cast<std::size_t>(used - 1)];
  labels.LabSJRName1->top = anchor.top + anchor.height + 1;
  labels.LabSJRName2->top = labels.LabSJRName1->top + labels.LabSJRName1->height + 1;
}

void postcodeStep(const MailingLabels& labels, const std::string& field6) { labels.LabZipCode->setCaption(field6); }

}  // namespace bp::layout
