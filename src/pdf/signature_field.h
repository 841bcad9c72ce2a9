// The objects that make a PDF signed: the signature dictionary with room for
// the signature, its field (merged with the widget on the last page, drawing
// nothing, named for a screen reader and tagged as a form field of the
// structure), and the entries the catalog and the last page get. Once the file
// is complete, the byte range is filled in and the signer called.
#pragma once
#include <cstddef>
#include <string>

#include "engine/page_store.h"
#include "pdf/pdf_objects.h"
#include "pdf/pdf_signing.h"
#include "pdf/syntax_writer.h"

namespace bp::pdf {

class SignatureField {
 public:
  SignatureField(PdfObjects& objects, const Signing& signing);

  // A page as it comes: where its widget would lie, should it be the last.
  void pageAdded(const engine::Page& page);
  // The entries of the last page's object and of the catalog; the catalog's
  // extension that declares the signature's kind.
  void pageEntries(syntax::Writer& page) const;
  void catalogEntries(syntax::Writer& catalog) const;
  void extension(syntax::Writer& extensions) const;
  // Writes the objects; `lastPage` is the last page's object number (0: no
  // page), `date` the signing time as a PDF date ("D:20240131120000Z"),
  // `structParent` the widget's key in the structure's parent tree.
  void write(int lastPage, const std::string& date, int structParent);
  // The field's object, which is its widget too.
  int widget() const { return field_; }

  // Fills the byte range into the complete file of `fileSize` bytes, has the
  // signer sign it and puts the signature in its place; throws
  // data::Failure when the file cannot be completed or signed.
  void sign(data::PlacedFile& file, std::size_t fileSize) const;

 private:
  PdfObjects& objects_;
  Signing signing_;
  const int field_;
  double x_ = 0, y_ = 0, w_ = 0, h_ = 0;  // the widget in points, from the bottom left
  std::size_t byteRangeAt_ = 0, contentsAt_ = 0;
};

}  // namespace bp::pdf
