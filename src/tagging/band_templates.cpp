#include "tagging/band_templates.h"

#include <utility>

namespace bp::tagging {

namespace {

class Builder {
 public:
  explicit Builder(BandTemplate& band) : band_(band) {}

  int node(Type type, int parent, const std::string* lang = nullptr, const std::string* alt = nullptr) {
    band_.nodes.push_back({type, false, parent, lang, alt, -1});
    return static_cast<int>(band_.nodes.size()) - 1;
  }

  // A text inside `parent`: its content is the parent's, or a Span of its own
  // when it is in another language.
  void text(const Text& text, int parent, bool lastPageOnly) {
    int at;
    if (text.lang.empty()) {
      band_.nodes.push_back({Type::Span, true, parent, nullptr, nullptr, -1});
      at = static_cast<int>(band_.nodes.size()) - 1;
    } else {
      at = node(Type::Span, parent, &text.lang);
    }
    band_.elements[text.element] = {at, lastPageOnly, false, 0};
  }

  void part(const Part& part, int parent, bool lastPageOnly) {
    lastPageOnly = lastPageOnly || part.lastPageOnly;
    const std::string* lang = part.lang.empty() ? nullptr : &part.lang;
    if (!part.paragraphLangs.empty() && part.texts.size() == 1) {
      const int first = static_cast<int>(band_.nodes.size());
      for (const std::string& paragraphLang : part.paragraphLangs)
        node(part.type, parent, paragraphLang.empty() ? lang : &paragraphLang);
      band_.elements[part.texts.front().element] = {first, lastPageOnly, false,
                                                    static_cast<int>(part.paragraphLangs.size())};
      return;
    }
    const int at = node(part.type, parent, lang, part.alt.empty() ? nullptr : &part.alt);
    for (const Text& t : part.texts) text(t, at, lastPageOnly);
    for (const Part& child : part.parts) this->part(child, at, lastPageOnly);
  }

  void row(const std::vector<std::vector<Text>>& cells, Type cell, int parent) {
    const int tr = node(Type::TR, parent);
    for (const std::vector<Text>& texts : cells) {
      const int at = node(cell, tr);
      band_.nodes[static_cast<std::size_t>(at)].column = static_cast<int>(&texts - cells.data());
      for (const Text& t : texts) text(t, at, false);
    }
  }

 private:
  BandTemplate& band_;
};

}  // namespace

CompiledPlan::CompiledPlan(Plan plan) : plan_(std::move(plan)) {
  const Plan& p = plan_;
  std::unordered_map<std::string, BandTemplate>& bands = bands_;
  for (const BandParts& parts : p.bands) {
    BandTemplate& band = bands[parts.band];
    Builder builder(band);
    for (const Part& part : parts.parts) builder.part(part, kInDocument, false);
    for (const std::string& element : parts.pagination) band.elements[element] = {0, false, true, 0};
  }
  for (std::size_t i = 0; i < p.tables.size(); ++i) {
    const Table& table = p.tables[i];
    BandTemplate& heading = bands[table.headerBand];
    heading.table = static_cast<int>(i);
    heading.heading = true;
    Builder headingBuilder(heading);
    headingBuilder.row(table.headerCells, Type::TH,
                       headingBuilder.node(Type::THead, headingBuilder.node(Type::Table, kInDocument)));
    BandTemplate& rows = bands[table.rowBand];
    rows.table = static_cast<int>(i);
    Builder(rows).row(table.rowCells, Type::TD, kInTable);
  }
}

const BandTemplate* CompiledPlan::band(const std::string& name) const {
  const auto found = bands_.find(name);
  return found == bands_.end() ? nullptr : &found->second;
}

}  // namespace bp::tagging
