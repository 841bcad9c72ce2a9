// The pictures of a PDF: each picture is one image object, written when a
// page first shows it and named in the resources all pages share. A colour
// JPEG goes in as it is; any other picture as its decoded RGB pixels.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/picture.h"
#include "pdf/pdf_objects.h"
#include "pdf/syntax_writer.h"

namespace bp::pdf {

class PdfPictures {
 public:
  explicit PdfPictures(PdfObjects& objects) : objects_(objects) {}

  // The resource name of the picture's image ("Im7"); the image is written
  // the first time it is asked for.
  const std::string& name(const engine::Picture& picture);

  // The entries of the resources' /XObject dictionary ("/Im7 7 0 R ...").
  void writeResources(syntax::Writer& pictures) const;

 private:
  int write(const engine::Picture& picture);

  PdfObjects& objects_;
  std::map<const engine::Picture*, std::string> names_;
  std::vector<int> numbers_;  // in the order first met: one file always gives the same PDF
};

}  // namespace bp::pdf
