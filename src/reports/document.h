// What every document carries: the inputs the print job sets, on top of the report.
#pragma once
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "engine/model.h"
#include "tagging/band_templates.h"

namespace bp::data {
struct BillFile;
}
namespace bp::layout {
struct Breakers;
}

namespace bp::reports {

class Document : public engine::Report {
 public:
  using engine::Report::Report;

  std::string StartDateText;
  std::string EndDateText;
  const data::BillFile* Bill = nullptr;  // its lines, delimiter and quote; kept while the document is used
  int TotalPages = 0;

  // The inputs the print job sets: the period's dates (lines 2 and 3 as read)
  // and the bill data file itself.
  void setInputs(const data::BillFile& bill);

  // The item the signature's widget lies over: the seal, where the document
  // has one ("" where it has none).
  virtual std::string signatureItem() const { return {}; }
  // How the document reads in a tagged PDF: its heading, paragraphs, tables
  // and figures (made once per process).
  virtual const tagging::CompiledPlan* structure() const { return nullptr; }

  // The template's element or band of that name; a name the template lacks (a
  // typo) throws std::logic_error.
  engine::Element* require(const std::string& name) const;
  engine::Band* requireBand(const std::string& name) const;

 protected:
  // What a print handler of a document looks like.
  template <class D>
  using PrintHandler = engine::Printed (D::*)(const engine::Element& sender, const std::string& value);

  // Binds each element's print hook to a handler of `document`.
  template <class D>
  static void bindPrintHooks(D& document, std::initializer_list<std::pair<engine::Element*, PrintHandler<D>>> hooks) {
    for (const auto& hook : hooks)
      hook.first->onPrint = [&document, handler = hook.second](const engine::Element& sender,
                                                               const std::string& value) {
        return (document.*handler)(sender, value);
      };
  }
};

// The document of a kind ("0", "1", "2"), using the main window's breakers;
// nullptr for any other kind.
std::unique_ptr<Document> createDocument(const std::string& kind, layout::Breakers& breakers);

}  // namespace bp::reports
