#include "engine/model.h"

#include "text/measure.h"

namespace bp::engine {

void Element::setCaption(std::string caption) {
  caption_ = std::move(caption);
  if (!autoSize) return;
  // An auto-size label is one pixel wider than its text's advance, as the
  // templates' design widths show ("第" at 12 px: 13 px; "页,共": 31 px). An
  // empty caption takes no width and prints nothing.
  const double newWidth = caption_.empty() ? 0 : text::textWidth(textFont(), caption_) + 1;
  switch (align) {
    case Align::Left: break;
    case Align::Right: left += width - newWidth; break;
    case Align::Center: left += (width - newWidth) / 2; break;
  }
  width = newWidth;
}

Font Element::textFont(double px) const {
  Font f = font;
  if (px > 0) f.px = px;
  return f;
}

void Element::setRichText(const std::string& text) {
  paragraphs_.clear();
  std::string current;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      paragraphs_.push_back(current);
      current.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      current += c;
    }
  }
  if (!current.empty()) paragraphs_.push_back(current);
}

std::string joinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) text += "\r\n";
    text += lines[i];
  }
  return text;
}

Element& Band::add(std::string name, ElementKind kind) {
  elements_.push_back(std::make_unique<Element>(std::move(name), kind));
  return *elements_.back();
}

Element* Band::element(const std::string& name) const {
  for (const auto& e : elements_)
    if (e->name() == name) return e.get();
  return nullptr;
}

Band& Report::addBand(std::string name, BandKind kind, int height) {
  bands_.push_back(std::make_unique<Band>(std::move(name), kind, height));
  return *bands_.back();
}

Band* Report::band(const std::string& name) const {
  for (const auto& b : bands_)
    if (b->name() == name) return b.get();
  return nullptr;
}

Element* Report::element(const std::string& name) const {
  for (const auto& b : bands_)
    if (Element* e = b->element(name)) return e;
  return nullptr;
}

}  // namespace bp::engine
