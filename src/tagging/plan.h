// How a document reads: which of its template's elements make its heading,
// paragraphs, lists, tables and figures, in reading order band by band, and
// in which language. A document states it once; the structure tree of every
// PDF of it is built from it (structure_tree.h). Elements a plan does not name
// read as decoration (boxes, rules, pictures, page numbers) or, for other
// texts, as paragraphs of their own.
#pragma once
#include <string>
#include <vector>

namespace bp::tagging {

// The standard structure types a document is made of.
enum class Type { Document, Div, H1, H2, P, Span, L, LI, LBody, Table, THead, TBody, TR, TH, TD, Figure, Form };

// The name PDF gives a type: "P", "TH".
const char* typeName(Type type);

// A text (or picture) element of the template; `lang` when it is in another
// language than the part around it (a Span of its own).
struct Text {
  Text(const char* element) : element(element) {}  // NOLINT: plans list plain names
  Text(const char* element, const char* lang) : element(element), lang(lang) {}
  std::string element;
  std::string lang;
};

// One structure element: what its texts print, or its child parts, in reading order.
struct Part {
  Type type = Type::P;
  std::vector<Text> texts;
  std::vector<Part> parts;
  std::string lang;  // "" the document's
  std::string alt;   // a Figure's alternative text (UTF-8)
  // Printed on every page but read once: a part on the last page, decoration
  // on the pages before it.
  bool lastPageOnly = false;
  // A rich text read as one part of `type` per paragraph, each in the
  // language given for it here (the last one's for any further paragraph).
  std::vector<std::string> paragraphLangs;
};

// A table: its heading band prints one row of heading cells (the table's
// THead), its row band one row per record (its TBody); rows that continue on
// later pages stay in the same table and body.
// A cell lists the texts that print in it (a two-row cell's one-line, upper
// and lower texts).
struct Table {
  std::string headerBand, rowBand;
  std::vector<std::vector<Text>> headerCells;
  std::vector<std::vector<Text>> rowCells;
};

// What a band prints, in reading order: its parts (before its table's heading
// row, where it has one), and the elements of the page-number footer, which
// are page furniture.
struct BandParts {
  std::string band;
  std::vector<Part> parts;
  std::vector<std::string> pagination;
};

// Parts as plans write them.
Part paragraph(std::vector<Text> texts, std::string lang = {});
Part heading(std::vector<Text> texts);
// A section's title under the heading.
Part sectionHeading(std::vector<Text> texts);
Part figure(const char* element, std::string alt, bool lastPageOnly = false);
Part division(std::vector<Part> parts);
// A list of items, each the texts of one item's body.
Part list(const std::vector<std::vector<Text>>& items);

struct Plan {
  std::string lang = "zh-CN";  // the document's language
  std::string title;           // the element of the heading: its text is the document's title
  std::vector<BandParts> bands;
  std::vector<Table> tables;
};

}  // namespace bp::tagging
