// What every document carries: the inputs the print job sets, on top of the report.
#pragma once
#include <memory>
#include <string>

#include "engine/model.h"
#include "tagging/band_templates.h"

namespace bp::data {
class LineList;
}
namespace bp::layout {
struct Breakers;
}

namespace bp::reports {

class Document : public engine::Report {
 public:
  using engine::Report::Report;

  std::string FieldDelimiter = ",";
  std::string QuoteMark = "\"";
  std::string StartDateText;
  std::string EndDateText;
  const data::LineList* SourceLines = nullptr;
  int FirstLineIndex = 4;
  int LastLineIndex = -1;
  int TotalPages = 0;

  // The inputs the print job sets, in its order: the delimiter and quote, the
  // period's dates (lines 2 and 3 as read), the line list itself and the
  // indexes of its record lines (4 to the last).
  void setInputs(const std::string& fieldDelimiter, const std::string& quoteMark, const data::LineList& lines);

  // The item the signature's widget lies over: the seal, where the document
  // has one ("" where it has none).
  virtual std::string signatureItem() const { return {}; }
  // How the document reads in a tagged PDF: its heading, paragraphs, tables
  // and figures (made once per process).
  virtual const tagging::CompiledPlan* structure() const { return nullptr; }
};

// The document of a kind ("0", "1", "2"), using the main window's breakers;
// nullptr for any other kind.
std::unique_ptr<Document> createDocument(const std::string& kind, layout::Breakers& breakers);

}  // namespace bp::reports
