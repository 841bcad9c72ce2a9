// One laid-out page as its PDF content stream. The page is drawn in px (96 dpi)
// from its top-left corner, as laid out; the stream's first operator turns
// that into A4 points. Boxes, lines and fills are filled rectangles, text goes
// through PageText, pictures are drawn as the image objects of PdfPictures.
// Each drawing is marked as the structure tree tells (marked_content.h):
// texts and figures as content, boxes, rules and backgrounds as artifacts.
// Without a structure tree (an untagged file) the caller draws the items one
// by one, in the layout's order, and nothing is marked.
#pragma once
#include <string>
#include <string_view>

#include "engine/page_store.h"
#include "pdf/marked_content.h"
#include "pdf/page_text.h"
#include "pdf/pdf_faces.h"
#include "pdf/pdf_pictures.h"
#include "tagging/structure_tree.h"

namespace bp::pdf {

// A4 in points: the page object's media box.
inline constexpr const char* kA4MediaBox = "[0 0 595.2756 841.8898]";
// Page px (96 dpi, y downwards) to points (y upwards from the bottom of A4):
// x * kPointsPerPx, kA4HeightPoints - y * kPointsPerPx.
inline constexpr double kPointsPerPx = 0.75;
inline constexpr double kA4HeightPoints = 841.8898;

class PageContent {
 public:
  PageContent(PdfFaces& faces, PdfPictures& pictures, tagging::StructureTree& tree)
      : text_(faces), pictures_(pictures), tree_(&tree), marks_(content_, &tree) {}
  // Untagged.
  PageContent(PdfFaces& faces, PdfPictures& pictures)
      : text_(faces), pictures_(pictures), tree_(nullptr), marks_(content_, nullptr) {}

  // The operators drawing `page`, uncompressed; valid until the next call.
  // The page is added to the structure tree. A picture the document has not
  // shown before is written on the way.
  const std::string& draw(const engine::Page& page);

  // Untagged, piece by piece: begin() empties the content (with the page's
  // matrix first, for a page, or none, for a form in px), item() draws one
  // item, raw() adds operators of the caller's that leave the fill colour
  // black (they begin with the fill colour black: blackFill() sets it).
  void begin(bool pageMatrix);
  void item(const engine::Item& item);
  void blackFill() { setFill(engine::kBlack); }
  void raw(std::string_view operators) { content_ += operators; }
  const std::string& content() const { return content_; }

 private:
  void drawItem(const engine::Item& item, const tagging::ItemMarking& marking);
  void text(const engine::Item& item, const tagging::ItemMarking& marking);
  void box(const engine::Item& item);
  void line(const engine::Item& item);
  void picture(const engine::Item& item, const tagging::ItemMarking& marking);
  void setFill(engine::Rgb rgb);
  void rect(double x, double y, double w, double h);
  void clip(const engine::Item& item);
  void endClip();

  PageText text_;
  PdfPictures& pictures_;
  tagging::StructureTree* tree_;  // none: untagged
  std::string content_;
  MarkedContent marks_;
  engine::Rgb fill_ = engine::kBlack;       // the fill colour in effect
  engine::Rgb savedFill_ = engine::kBlack;  // the one to return to at the end of a clip
};

}  // namespace bp::pdf
