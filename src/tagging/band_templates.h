// A plan turned into what each occurrence of a band adds to the structure
// tree: the nodes it creates, in reading order, and which node each of its
// elements prints into. Made once per plan.
#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "tagging/plan.h"

namespace bp::tagging {

// Where a template node hangs: another node of the same occurrence (its
// index), the document, or the body of the table the band's rows belong to.
inline constexpr int kInDocument = -1;
inline constexpr int kInTable = -2;

struct TemplateNode {
  Type type = Type::P;
  bool slot = false;  // a text's content inside its part: no element of its own
  int parent = kInDocument;
  const std::string* lang = nullptr;
  const std::string* alt = nullptr;
  int column = -1;  // a table cell's column
};

// An element of the band: the node its drawing belongs to (an index among the
// band's template nodes).
struct ElementSlot {
  int node = 0;
  bool lastPageOnly = false;
  bool pagination = false;  // page furniture: no node
  int paragraphs = 0;       // a rich text read by paragraphs: its first of this many consecutive nodes
};

struct BandTemplate {
  std::vector<TemplateNode> nodes;
  std::unordered_map<std::string, ElementSlot> elements;
  int table = -1;        // the table whose heading or rows the band prints
  bool heading = false;  // it prints the table's heading (and the table begins with it)
};

// A plan with the templates of the bands it names, made once per plan (a
// document keeps it for all its PDFs); the templates point into the plan.
class CompiledPlan {
 public:
  explicit CompiledPlan(Plan plan);
  CompiledPlan(const CompiledPlan&) = delete;
  CompiledPlan& operator=(const CompiledPlan&) = delete;

  const Plan& plan() const { return plan_; }
  // The band's template; nullptr for a band the plan does not name.
  const BandTemplate* band(const std::string& name) const;

 private:
  Plan plan_;
  std::unordered_map<std::string, BandTemplate> bands_;
};

}  // namespace bp::tagging
