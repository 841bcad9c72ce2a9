// The structure tree built from a plan over hand-made pages: reading order by
// the plan, not by paint order; a table across pages; what is decoration; the
// parent tree's MCIDs page by page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tagging/structure_tree.h"

namespace bp::tagging {
namespace {

using engine::ElementKind;

engine::Item item(const std::string& band, std::size_t occurrence, const std::string& name, ElementKind kind,
                  std::vector<std::string> lines = {"x"}) {
  engine::Item it;
  it.band = band;
  it.occurrence = occurrence;
  it.name = name;
  it.kind = kind;
  for (std::string& text : lines) it.lines.push_back({0, 0, text, {}});
  for (std::size_t i = 0; i < lines.size(); ++i) it.text += (i ? "\r\n" : "") + lines[i];
  return it;
}

const CompiledPlan& plan() {
  static const CompiledPlan compiled([] {
    Plan p;
    p.title = "Title";
    Part both = paragraph({"Rich"});
    both.paragraphLangs = {"", "en-US"};
    p.bands = {{"Head", {heading({"Title"}), paragraph({"Caption", "Value"}), both}, {}},
               {"Foot", {figure("Seal", "seal", true)}, {"PageNo"}}};
    p.tables = {{"Heading", "Row", {{"H1"}, {"H2"}}, {{"A"}, {"B1", "B2"}}}};
    return p;
  }());
  return compiled;
}

// The children of a node, by type name.
std::vector<std::string> kids(const StructureTree& tree, NodeId node) {
  std::vector<std::string> out;
  for (NodeId c = tree.node(node).firstChild; c; c = tree.node(c).next)
    if (tree.kept()[c.index()]) out.push_back(tree.node(c).slot ? "slot" : typeName(tree.node(c).type));
  return out;
}

// Marks every content item of the page in paint order, as the page drawing does.
std::vector<int> drawPage(StructureTree& tree, const engine::Page& page) {
  const std::vector<ItemMarking> markings = tree.addPage(page);
  std::vector<int> mcids;
  for (std::size_t i = 0; i < markings.size(); ++i) {
    if (markings[i].marking != Marking::Content) continue;
    if (!markings[i].lines) {
      mcids.push_back(tree.mark(markings[i].node));
      continue;
    }
    for (std::size_t l = 0; l < page.items[i].lines.size(); ++l)
      mcids.push_back(tree.mark(tree.lineNodes()[(markings[i].lines + l).index()]));
  }
  return mcids;
}

TEST(StructureTree, ReadsTheBandsByThePlanAndOneTableAcrossPages) {
  StructureTree tree(&plan());
  engine::Page first;
  first.bands = {{"Head", 0, 10}, {"Heading", 10, 10}, {"Row", 20, 10}, {"Foot", 30, 10}};
  first.items = {
      item("Head", 0, "Value", ElementKind::Label),  // painted before its caption
      item("Head", 0, "Caption", ElementKind::Label),
      item("Head", 0, "Title", ElementKind::Label, {"\xBD\xBB\xD2\xD7"}),  // 交易 in GB2312
      item("Head", 0, "Loose", ElementKind::Label),
      item("Head", 0, "Rich", ElementKind::RichText, {"ab", "c", "de"}),
      item("Heading", 1, "Box", ElementKind::Box, {}),
      item("Heading", 1, "H2", ElementKind::Label),
      item("Heading", 1, "H1", ElementKind::Label),
      item("Row", 2, "B2", ElementKind::DataText),
      item("Row", 2, "A", ElementKind::DataText),
      item("Foot", 3, "PageNo", ElementKind::PageNumber),
      item("Foot", 3, "Seal", ElementKind::Picture, {}),
  };
  // The rich text's item: two paragraphs, "ab c" wrapped onto two lines and "de".
  first.items[4].text = "ab c\r\nde";
  const std::vector<ItemMarking> marks = tree.addPage(first);
  EXPECT_EQ(marks[5].marking, Marking::Artifact);     // a box
  EXPECT_EQ(marks[10].marking, Marking::Pagination);  // the page number
  EXPECT_EQ(marks[11].marking, Marking::Artifact);    // the seal before the last page
  EXPECT_EQ(tree.lineNodes()[marks[4].lines.index()], tree.lineNodes()[marks[4].lines.index() + 1]);
  EXPECT_NE(tree.lineNodes()[marks[4].lines.index() + 1], tree.lineNodes()[marks[4].lines.index() + 2]);
  for (std::size_t i = 0; i < marks.size(); ++i)
    if (marks[i].marking == Marking::Content)
      for (std::size_t l = 0; l < std::max<std::size_t>(1, first.items[i].lines.size()); ++l)
        tree.mark(!marks[i].lines ? marks[i].node : tree.lineNodes()[marks[i].lines.index() + l]);

  engine::Page second;
  second.last = true;
  second.bands = {{"Row", 0, 10}, {"Foot", 10, 10}};
  second.items = {item("Row", 0, "A", ElementKind::DataText), item("Row", 0, "B1", ElementKind::DataText),
                  item("Row", 0, "B2", ElementKind::DataText), item("Foot", 1, "PageNo", ElementKind::PageNumber),
                  item("Foot", 1, "Seal", ElementKind::Picture, {})};
  const std::vector<int> mcids = drawPage(tree, second);
  EXPECT_EQ(mcids, (std::vector<int>{0, 1, 2, 3}));  // each page counts from 0; the seal is read here

  EXPECT_EQ(tree.title(), "交易");
  // The loose text, not in the plan, reads as a paragraph after its band's parts.
  EXPECT_EQ(kids(tree, kDocument), (std::vector<std::string>{"H1", "P", "P", "P", "P", "Table", "Figure"}));
  NodeId table;
  for (std::size_t i = 0; i < tree.nodes().size(); ++i)
    if (tree.nodes()[i].type == Type::Table) table = NodeId(i);
  ASSERT_TRUE(table);
  // The heading row in the THead, the rows of both pages in one TBody; each
  // data cell names the heading cell of its column.
  ASSERT_EQ(kids(tree, table), (std::vector<std::string>{"THead", "TBody"}));
  const Node& head = tree.node(tree.node(table).firstChild);
  const Node& body = tree.node(head.next);
  EXPECT_EQ(kids(tree, tree.node(table).firstChild), (std::vector<std::string>{"TR"}));
  EXPECT_EQ(kids(tree, head.next), (std::vector<std::string>{"TR", "TR"}));
  for (NodeId row = body.firstChild; row; row = tree.node(row).next) {
    int column = 0;
    for (NodeId cell = tree.node(row).firstChild; cell; cell = tree.node(cell).next, ++column) {
      const Node& td = tree.node(cell);
      ASSERT_TRUE(td.header);
      EXPECT_EQ(tree.node(td.header).type, Type::TH);
      EXPECT_EQ(tree.node(td.header).column, column);
    }
    EXPECT_EQ(column, 2);
  }

  // Page 1's parent tree, in paint order: value and caption belong to one P,
  // the rich text's lines to two, B2 and A to the first row's cells.
  const std::vector<NodeId>& page1 = tree.parentTree()[0];
  ASSERT_EQ(page1.size(), 11u);
  EXPECT_EQ(page1[0], page1[1]);
  EXPECT_EQ(tree.node(page1[0]).type, Type::P);
  EXPECT_EQ(page1[4], page1[5]);
  EXPECT_NE(page1[5], page1[6]);
  EXPECT_EQ(*tree.node(page1[6]).lang, "en-US");
  EXPECT_EQ(tree.node(page1[7]).type, Type::TH);
  EXPECT_EQ(tree.node(page1[9]).type, Type::TD);
  // Page 2: B1 and B2 share the second cell of their row; the seal is the figure.
  const std::vector<NodeId>& page2 = tree.parentTree()[1];
  EXPECT_EQ(page2[1], page2[2]);
  EXPECT_EQ(tree.node(page2[3]).type, Type::Figure);

  // The caption's MCID comes first in its paragraph, though painted second.
  const Node& p = tree.node(page1[0]);
  const Node& caption = tree.node(p.firstChild);
  EXPECT_EQ(tree.markAt(caption.firstMark).mcid, 1);
}

// A table begun by its rows (its heading band did not print): the rows' cells
// still hang in their rows, and the rows in one table.
TEST(StructureTree, RowsWithoutTheirHeadingMakeOneTableOfCells) {
  StructureTree tree(&plan());
  engine::Page page;
  page.last = true;
  page.bands = {{"Row", 0, 10}, {"Row", 10, 10}};
  page.items = {item("Row", 0, "A", ElementKind::DataText), item("Row", 0, "B1", ElementKind::DataText),
                item("Row", 1, "A", ElementKind::DataText)};
  drawPage(tree, page);
  EXPECT_EQ(kids(tree, kDocument), (std::vector<std::string>{"Table"}));
  const std::vector<NodeId>& mcids = tree.parentTree()[0];
  ASSERT_EQ(mcids.size(), 3u);
  for (const NodeId cell : mcids) {
    const Node& td = tree.node(cell);
    ASSERT_EQ(td.type, Type::TD);
    EXPECT_EQ(tree.node(td.parent).type, Type::TR);
  }
  EXPECT_NE(mcids[0], mcids[1]);
  const NodeId table = tree.node(tree.node(mcids[0]).parent).parent;
  EXPECT_EQ(kids(tree, table), (std::vector<std::string>{"TR", "TR"}));
  EXPECT_EQ(tree.node(table).type, Type::TBody);
  EXPECT_FALSE(tree.node(mcids[0]).header) << "no heading cell to name";
}

TEST(StructureTree, WithoutAPlanEveryTextIsAParagraphAndPicturesDecoration) {
  StructureTree tree(nullptr);
  engine::Page page;
  page.last = true;
  page.bands = {{"B", 0, 10}};
  page.items = {item("B", 0, "T", ElementKind::Label), item("B", 0, "Empty", ElementKind::Label, {}),
                item("B", 0, "Pic", ElementKind::Picture, {}), item("B", 0, "U", ElementKind::DataText)};
  const std::vector<ItemMarking> marks = tree.addPage(page);
  EXPECT_EQ(marks[1].marking, Marking::Artifact);
  EXPECT_EQ(marks[2].marking, Marking::Artifact);
  tree.mark(marks[0].node);
  tree.mark(marks[3].node);
  EXPECT_EQ(kids(tree, kDocument), (std::vector<std::string>{"P", "P"}));
  EXPECT_EQ(tree.lang(), "zh-CN");
}

}  // namespace
}  // namespace bp::tagging
