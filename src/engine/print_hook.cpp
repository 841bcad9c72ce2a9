#include "engine/print_hook.h"

#include <utility>

#include "engine/model.h"

namespace bp::engine {

Printed asDesigned(const Element& element, std::string text) {
  return {std::move(text), element.width, element.fitPx, std::nullopt};
}

PrintHook& PrintHook::operator=(Function function) {
  function_ = std::move(function);
  last_.reset();
  return *this;
}

Printed PrintHook::print(const Element& sender, std::string text) {
  if (function_ && !text.empty()) {
    last_ = function_(sender, text);
    return *last_;
  }
  Printed printed = asDesigned(sender, std::move(text));
  if (last_) printed.width = last_->width, printed.fitPx = last_->fitPx;
  return printed;
}

}  // namespace bp::engine
