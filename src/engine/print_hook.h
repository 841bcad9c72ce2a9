// The print hook of a text element: given the text about to be printed, it
// returns what prints instead, for this print only. The element itself stays
// as designed during a pass; the hook keeps what it last returned.
#pragma once
#include <functional>
#include <optional>
#include <string>

namespace bp::engine {

class Element;

// A stretch of the band, top and height px, that a text's lines share evenly,
// each centred in its share, in place of the element's own box.
struct Spread {
  double top = 0, height = 0;
};

// What a text prints: its text, its width (0: the element is absent), the size
// it is set in (0: the font's own) and, for a text of more lines than the
// element's box has room for, the stretch of the band its lines share (the
// hook sets them apart with line breaks).
struct Printed {
  std::string text;
  double width = 0;
  double fitPx = 0;
  std::optional<Spread> spread;
};

// What the element prints as designed: `text` in its own box and size.
Printed asDesigned(const Element& element, std::string text);

class PrintHook {
 public:
  using Function = std::function<Printed(const Element& sender, const std::string& value)>;

  PrintHook() = default;
  PrintHook& operator=(Function function);
  explicit operator bool() const { return static_cast<bool>(function_); }

  // What `sender` prints for `text`. A text that is not empty goes through the
  // hook. An empty one calls no hook and prints in the width and size the hook
  // last returned (the element's own before its first call), never spread.
  Printed print(const Element& sender, std::string text);

 private:
  Function function_;
  std::optional<Printed> last_;
};

}  // namespace bp::engine
