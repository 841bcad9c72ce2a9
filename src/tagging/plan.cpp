#include "tagging/plan.h"

#include <utility>

namespace bp::tagging {

const char* typeName(Type type) {
  switch (type) {
    case Type::Document: return "Document";
    case Type::Div: return "Div";
    case Type::H1: return "H1";
    case Type::H2: return "H2";
    case Type::P: return "P";
    case Type::Span: return "Span";
    case Type::L: return "L";
    case Type::LI: return "LI";
    case Type::LBody: return "LBody";
    case Type::Table: return "Table";
    case Type::THead: return "THead";
    case Type::TBody: return "TBody";
    case Type::TR: return "TR";
    case Type::TH: return "TH";
    case Type::TD: return "TD";
    case Type::Figure: return "Figure";
    case Type::Form: return "Form";
  }
  return "Span";
}

Part paragraph(std::vector<Text> texts, std::string lang) {
  Part part;
  part.texts = std::move(texts);
  part.lang = std::move(lang);
  return part;
}

Part heading(std::vector<Text> texts) {
  Part part = paragraph(std::move(texts));
  part.type = Type::H1;
  return part;
}

Part sectionHeading(std::vector<Text> texts) {
  Part part = paragraph(std::move(texts));
  part.type = Type::H2;
  return part;
}

Part figure(const char* element, std::string alt, bool lastPageOnly) {
  Part part = paragraph({element});
  part.type = Type::Figure;
  part.alt = std::move(alt);
  part.lastPageOnly = lastPageOnly;
  return part;
}

Part division(std::vector<Part> parts) {
  Part part;
  part.type = Type::Div;
  part.parts = std::move(parts);
  return part;
}

Part list(const std::vector<std::vector<Text>>& items) {
  Part part;
  part.type = Type::L;
  for (const std::vector<Text>& texts : items) {
    Part body = paragraph(texts);
    body.type = Type::LBody;
    Part item;
    item.type = Type::LI;
    item.parts.push_back(std::move(body));
    part.parts.push_back(std::move(item));
  }
  return part;
}

}  // namespace bp::tagging
