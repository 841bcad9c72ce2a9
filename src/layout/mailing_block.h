// The mailing block: postcode, up to three address lines and up to two
// recipient lines, filled from header fields 4, 5 and 6.
#pragma once
#include <string>

namespace bp::engine {
class Element;
}

namespace bp::layout {

class LineBreaker;

struct MailingLabels {
  engine::Element* LabZipCode;
  engine::Element* LabAddress1;
  engine::Element* LabAddress2;
  engine::Element* LabAddress3;
  engine::Element* LabSJRName1;
  engine::Element* LabSJRName2;
};

// Empties all six captions: a header that does not deliver field 4, 5 or 6
// leaves those labels empty rather than showing the template's placeholders.
void resetMailingBlock(const MailingLabels& labels);

void recipientStep(LineBreaker& memoText, const MailingLabels& labels, const std::string& field4);
void addressStep(LineBreaker& memoText, const MailingLabels& labels, const std::string& field5);
void postcodeStep(const MailingLabels& labels, const std::string& field6);

}  // namespace bp::layout
