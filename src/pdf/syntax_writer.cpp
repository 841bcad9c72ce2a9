#include "pdf/syntax_writer.h"

#include "pdf/pdf_bytes.h"

namespace bp::pdf::syntax {

Writer& Writer::number(double value) {
  separate();
  appendNumber(out_, value);
  return *this;
}

}  // namespace bp::pdf::syntax
