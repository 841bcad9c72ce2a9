// Over-long values of every kind, in each document, checked on the PDF: every
// character of a value is in the page's text, and every glyph box lies in the
// value's cell. Long values are set smaller, or on more lines where the cell
// has room for them, and cut only when even that does not hold them.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "common/test_tools.h"
#include "document_fixture.h"
#include "engine/passes.h"
#include "pdf/pdf_passes.h"
#include "text/measure.h"

namespace bp::doctest {
namespace {

const std::string kFundName = "澄岳中证五百指数增强型发起式证券投资基金联接基金A类份额";
const std::string kLinkedFund = "澄岳沪深300交易型开放式指数证券投资基金联接基金";
// 29 characters, as fund names often are: three lines in a confirmation's cell.
const std::string kShareClass = kLinkedFund + "A类份额";
const std::string kAgency = "东南农村商业银行股份有限公司上海分行营业部";
const std::string kBusiness = "定期定额投资申购确认业务";
// Three lines in a business-type cell.
const std::string kLongBusiness = kBusiness + "（补登记）";
const std::string kCompany = "上海澄岳浦江资产管理有限公司－澄岳浦江稳健增利一号集合资产管理计划（第二期）";
const std::string kLongName = kCompany + "（代销）" + kCompany;
const std::string kRecipient = "欧阳晓梅陈志远林雨桐上海澄岳浦江资产管理有限公司财务部资金结算中心对账组收发室";
const std::string kAddress =
    "广东省深圳市南山区粤海街道科技园社区科苑路15号科兴科学园B栋3单元28层2801室深圳市澄岳投资咨询服务有限公司"
    "财务部资金结算中心对账组收发室转交欧阳晓梅女士";
const std::string kEnglishName =
    "OUYANG XIAOMEI ON BEHALF OF SHANGHAI CHENGYUE PUJIANG ASSET MANAGEMENT COMPANY LIMITED STEADY GROWTH NUMBER ONE";

struct Rect {
  double x0, y0, x1, y1;
  bool holds(const Rect& r, double slack = 0.01) const {
    return r.x0 >= x0 - slack && r.y0 >= y0 - slack && r.x1 <= x1 + slack && r.y1 <= y1 + slack;
  }
};

// One value: the elements that print it, the box of its cell ("" when it
// stands in none: then its own boxes and the pixel around them) and its text
// as printed ("" for the element's own text). A value too long even at 7 px
// is cut: the start of it, ending in "…".
struct Value {
  const char* what;
  std::vector<const char*> elements;
  const char* cell;
  std::string printed;
  bool cut = false;
  int row = 0;  // which showing of the elements on the page, from 0
};

struct DocumentCase {
  const char* name;
  const char* kind;
  std::vector<std::string> records;
  std::vector<Value> values;
};

// The characters a reader finds: without spaces and line breaks.
std::string ink(std::string utf8Text) {
  for (const std::string gap : {" ", "\r", "\n", "\u3000"}) {
    for (std::size_t at = utf8Text.find(gap); at != std::string::npos; at = utf8Text.find(gap))
      utf8Text.erase(at, gap.size());
  }
  return utf8Text;
}

const engine::Item* shownItem(const engine::Page& page, const std::string& name, int row = 0) {
  for (const engine::Item& item : page.items)
    if (item.name == name && item.w > 0 && !item.lines.empty() && row-- == 0) return &item;
  return nullptr;
}

// The words of a page as pdftotext finds them, with their boxes in page px.
struct Word {
  std::string text;
  Rect box;
};
std::vector<Word> words(const QString& pdf, int page) {
  const QString out =
      test::runTool("pdftotext", {"-f", QString::number(page), "-l", QString::number(page), "-bbox", pdf, "-"});
  const QRegularExpression word(
      R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  std::vector<Word> found;
  constexpr double kPx = 96.0 / 72.0;
  for (auto it = word.globalMatch(out); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    found.push_back({m.captured(5).toStdString(),
                     {m.captured(1).toDouble() * kPx, m.captured(2).toDouble() * kPx, m.captured(3).toDouble() * kPx,
                      m.captured(4).toDouble() * kPx}});
  }
  return found;
}

void checkValue(const engine::Page& page, const std::vector<Word>& pageWords, const Value& v) {
  SCOPED_TRACE(v.what);
  std::vector<const engine::Item*> items;
  for (const char* name : v.elements) {
    const engine::Item* item = shownItem(page, name, v.row);
    ASSERT_TRUE(item) << name;
    items.push_back(item);
  }
  // The region the value must stay in, and the inside its lines are set in.
  Rect region{1e9, 1e9, -1e9, -1e9}, inside{};
  if (*v.cell) {
    const engine::Item* first = items.front();
    const double cx = first->x + first->w / 2, cy = first->y + first->h / 2;
    const engine::Item* box = nullptr;
    for (const engine::Item& item : page.items)
      if (item.name == v.cell && item.x <= cx && cx <= item.x + item.w && item.y <= cy && cy <= item.y + item.h)
        box = &item;
    ASSERT_TRUE(box) << v.cell;
    region = {box->x, box->y, box->x + box->w, box->y + box->h};
    inside = {region.x0 + 1, region.y0 + 1, region.x1 - 1, region.y1 - 1};
  } else {
    for (const engine::Item* item : items)
      region = {std::min(region.x0, item->x), std::min(region.y0, item->y), std::max(region.x1, item->x + item->w),
                std::max(region.y1, item->y + item->h)};
    inside = region;
    region = {region.x0 - 1, region.y0 - 1, region.x1 + 1, region.y1 + 1};
  }

  // As laid out: each line's em box inside the cell.
  std::string laidOut, own;
  for (const engine::Item* item : items) {
    own += item->text;
    for (const engine::TextLine& line : item->lines) {
      laidOut += line.text;
      const double top = line.baseline - text::ascent(line.font);
      const Rect em{line.x, top, line.x + text::textWidth(line.font, line.text), top + line.font.px};
      EXPECT_TRUE(inside.holds(em)) << item->name << " line at " << em.x0 << "," << em.y0 << " to " << em.x1 << ","
                                    << em.y1 << ", " << line.font.px << " px";
    }
  }
  const std::string expected = ink(v.printed.empty() ? utf8(own) : v.printed);
  // The text read back: the whole value, or its start and the ellipsis.
  const auto expectValue = [&](const std::string& got) {
    if (!v.cut) {
      EXPECT_EQ(got, expected);
      return;
    }
    const std::string dots = "…";
    ASSERT_GT(got.size(), dots.size());
    EXPECT_EQ(got.substr(got.size() - dots.size()), dots);
    EXPECT_EQ(expected.rfind(got.substr(0, got.size() - dots.size()), 0), 0u) << got;
  };
  expectValue(ink(utf8(laidOut)));

  // In the PDF: the words in the region give the whole value, their boxes in it.
  std::vector<const Word*> in;
  for (const Word& w : pageWords) {
    const double cx = (w.box.x0 + w.box.x1) / 2, cy = (w.box.y0 + w.box.y1) / 2;
    if (region.holds({cx, cy, cx, cy}, 0)) in.push_back(&w);
  }
  std::stable_sort(in.begin(), in.end(), [](const Word* a, const Word* b) {
    return a->box.y0 + 2 < b->box.y0 || (std::abs(a->box.y0 - b->box.y0) <= 2 && a->box.x0 < b->box.x0);
  });
  std::string read;
  for (const Word* w : in) {
    read += w->text;
    EXPECT_TRUE(region.holds(w->box)) << w->text << " at " << w->box.x0 << "," << w->box.y0 << " to " << w->box.x1
                                      << "," << w->box.y1;
  }
  expectValue(ink(read));
}

std::vector<DocumentCase> documents() {
  const std::string recipientPrinted = kRecipient + "收";
  return {
      {"statement",
       "1",
       {record('1', 41, {{4, kRecipient}, {5, kAddress}, {6, "518057"}, {7, kLongName}, {39, "660100598214"}}),
        record('2', 27, {{2, "660010"}, {3, kFundName}, {5, "红利再投资"}, {6, "1.00"}, {13, kAgency}, {27, "人民币"}}),
        record('3', 29, {{7, "20080501"}, {9, kBusiness}, {11, kFundName}, {13, "1.00"}, {17, kAgency}, {29, "人民币"}}),
        record('3', 29,
               {{7, "20080502"}, {9, "申购"}, {11, kShareClass}, {13, "2.00"}, {17, "华江银行"}, {29, "人民币"}}),
        record('3', 29,
               {{7, "20080503"},
                {9, kLongBusiness},
                {11, kFundName + kFundName},
                {13, "3.00"},
                {17, "华江银行"},
                {29, "人民币"}})},
       {{"holdings: fund name", {"QRDBText2"}, "QRShape10", kFundName},
        {"holdings: sales agency", {"QRDBText1"}, "QRShape9", kAgency},
        {"transactions: fund name", {"QRDBText20", "QRDBText21"}, "QRShape55", kFundName},
        {"transactions: a fund name of 29 characters", {"QRDBText20", "QRDBText21"}, "QRShape55", kShareClass, false, 1},
        {"transactions: a fund name on four lines", {"QRDBText20"}, "QRShape55", kFundName + kFundName, false, 2},
        {"transactions: business type", {"QRDBText18", "QRDBText19"}, "QRShape54", kBusiness},
        {"transactions: a business type on three lines", {"QRDBText18"}, "QRShape54", kLongBusiness, false, 1},
        {"transactions: sales agency", {"QRDBText16"}, "QRShape60", kAgency},
        {"investor name", {"LabCustName"}, "QRShape27", kLongName},
        {"mailing address", {"LabAddress1", "LabAddress2", "LabAddress3"}, "", kAddress},
        {"recipient", {"LabSJRName1", "LabSJRName2"}, "", recipientPrinted}}},
      {"confirmation",
       "0",
       {record('1', 41,
               {{4, kRecipient},
                {5, kAddress},
                {6, "518057"},
                {7, kCompany},
                {8, "机构投资者（合格境外机构投资者）"},
                {10, "660100598214"},
                {11, kAgency},
                {13, "港澳居民来往内地通行证（非中国大陆居民）"},
                {14, "H0123456789012345678"},
                {15, "0755-86357788转8001；13800138000"},
                {27, "20080415"}}),
        record('3', 29,
               {{5, "1.00"}, {7, "20080501"}, {9, kBusiness}, {11, kLinkedFund}, {17, kAgency}, {29, "人民币"}}),
        record('3', 29, {{5, "2.00"}, {7, "20080502"}, {9, "申购"}, {11, kFundName}, {17, "华江银行"}, {29, "人民币"}}),
        record('3', 29,
               {{5, "3.00"}, {7, "20080503"}, {9, kLongBusiness}, {11, kShareClass}, {17, "华江银行"}, {29, "人民币"}}),
        record(
            '3', 29,
            {{5, "4.00"}, {7, "20080504"}, {9, "申购"}, {11, kFundName + kFundName}, {17, "华江银行"}, {29, "人民币"}})},
       {{"transactions: fund name", {"QRDBText2", "QRDBText3"}, "QRShape55", kLinkedFund},
        // Too long for two lines even at 7 px: on three lines, all in the upper text.
        {"transactions: a fund name on three lines", {"QRDBText2"}, "QRShape55", kFundName, false, 1},
        {"transactions: a fund name of 29 characters", {"QRDBText2"}, "QRShape55", kShareClass, false, 2},
        {"transactions: a fund name too long even on four lines at 7 px",
         {"QRDBText2"},
         "QRShape55",
         kFundName + kFundName,
         true,
         3},
        {"transactions: business type", {"QRDBText4", "QRDBText5"}, "QRShape54", kBusiness},
        {"transactions: a business type on three lines", {"QRDBText4"}, "QRShape54", kLongBusiness, false, 1},
        {"transactions: sales agency", {"QRDBText16"}, "QRShape60", kAgency},
        {"investor name", {"LabCustName"}, "QRShape37", kCompany},
        {"investor type", {"LabCustType"}, "QRShape3", "机构投资者（合格境外机构投资者）"},
        {"identity document type", {"LabIdType"}, "QRShape7", "港澳居民来往内地通行证（非中国大陆居民）"},
        {"telephone", {"LabPhone"}, "QRShape11", "0755-86357788转8001；13800138000"},
        {"handling agency", {"LabAgency"}, "QRShape12", kAgency},
        {"mailing address", {"LabAddress1", "LabAddress2", "LabAddress3"}, "", kAddress},
        {"recipient", {"LabSJRName1", "LabSJRName2"}, "", recipientPrinted}}},
      {"certificate",
       "2",
       {record('1', 41, {{7, kLongName}, {39, "660100598214"}, {40, kEnglishName}, {41, "440305198203154425"}}),
        record('2', 27, {{2, "660010"}, {3, kFundName}, {6, "1.00"}, {27, "人民币"}}),
        record('2', 27, {{2, "660011"}, {3, kShareClass}, {6, "2.00"}, {27, "人民币"}})},
       {{"holdings: fund name", {"QRDBText2"}, "QRShape10", kFundName},
        {"holdings: a fund name of 29 characters", {"QRDBText2"}, "QRShape10", kShareClass, false, 1},
        {"Chinese salutation", {"LabCustName"}, "", "致：" + kLongName + " 女士/先生："},
        {"English salutation", {"QRLabel18"}, "", "To: Mr./Mrs. " + kEnglishName},
        {"certifying paragraph", {"QRRichText1"}, "", ""}}},
      // A name so long that the paragraph holds it only in a smaller size, and
      // the salutation not even at 7 px.
      {"certificate with a name of 240 characters",
       "2",
       {record('1', 41,
               {{7, kLongName + kLongName + kLongName},
                {39, "660100598214"},
                {40, kEnglishName},
                {41, "440305198203154425"}})},
       {{"Chinese salutation", {"LabCustName"}, "", "致：" + kLongName + kLongName + kLongName + " 女士/先生：", true},
        {"certifying paragraph", {"QRRichText1"}, "", ""}}},
  };
}

TEST(LongValuesOnThePdf, EveryValuePrintsWholeInsideItsCell) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  for (const DocumentCase& d : documents()) {
    SCOPED_TRACE(d.name);
    Job job;
    const std::unique_ptr<reports::Document> doc = reports::createDocument(d.kind, job.breakers);
    job.prepare(*doc, billFile(d.kind, "20080401", "20080630", d.records));
    doc->TotalPages = static_cast<int>(engine::preparePass(*doc).pages.size());
    const QString pdf = folder.filePath(QString::fromUtf8(d.name) + ".pdf");
    const engine::PageStore store = pdf::pdfPass(*doc, pdf.toStdString());
    ASSERT_FALSE(store.pages.empty());
    const std::vector<Word> pageWords = words(pdf, 1);
    for (const Value& v : d.values) checkValue(store.pages[0], pageWords, v);
  }
}

// The mailing block stays above the recipient, and the recipient's lines take
// their places under the address whatever their size.
TEST(LongValuesOnThePdf, LongAddressStaysClearOfTheRecipient) {
  for (const char* kind : {"1", "0"}) {
    SCOPED_TRACE(kind);
    Job job;
    const std::unique_ptr<reports::Document> doc = reports::createDocument(kind, job.breakers);
    job.prepare(*doc, billFile(kind, "20080401", "20080630",
                               {record('1', 41, {{4, kRecipient}, {5, kAddress}, {6, "518057"}, {7, "张三"}})}));
    const engine::PageStore store = engine::preparePass(*doc);
    const engine::Page& page = store.pages.at(0);
    const engine::Item* address = shownItem(page, "LabAddress3");
    const engine::Item* recipient = shownItem(page, "LabSJRName1");
    ASSERT_TRUE(address && recipient);
    EXPECT_LT(address->font.px, 15);
    EXPECT_LT(recipient->font.px, 15);
    EXPECT_DOUBLE_EQ(recipient->y, address->y + 18);
    for (const engine::TextLine& line : address->lines)
      EXPECT_LE(line.baseline - text::ascent(line.font) + line.font.px, recipient->y);
  }
}

}  // namespace
}  // namespace bp::doctest
