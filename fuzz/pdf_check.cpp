// What the fuzz_pdf target asks of each file it writes, read back by qpdf's
// library: opened with the password and with no other, without a warning;
// revision 6 with the given permissions; every stream decrypted and decoded;
// the information strings decrypted to what the writer puts there; and a
// structure tree whose elements, parent tree and marked content on each page
// agree. Built as C++17: qpdf 11's headers do not build with clang as C++20.
#include "pdf_check.h"

#include <qpdf/Buffer.hh>
#include <qpdf/Pl_Discard.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace {

void require(bool condition) {
  if (!condition) __builtin_trap();
}

using Object = QPDFObjectHandle;

bool isName(Object o, const char* name) { return o.isName() && o.getName() == name; }

// A text string as the writer makes it: UTF-16BE with its byte order mark.
void requireText(Object o) {
  require(o.isString());
  const std::string raw = o.getStringValue();
  require(raw.size() >= 2 && raw.size() % 2 == 0 && raw.compare(0, 2, "\xFE\xFF") == 0);
}

void requireAscii(Object o) {
  require(o.isString());
  for (const char c : o.getStringValue()) require(c >= 0x20 && c < 0x7f);
}

// Every stream read through its filters: decrypted, and decoded (Flate, JPEG).
void readEveryStream(QPDF& pdf) {
  for (Object o : pdf.getAllObjects()) {
    if (!o.isStream()) continue;
    Pl_Discard discard;
    require(o.pipeStreamData(&discard, 0, qpdf_dl_all));
  }
}

void checkInfo(QPDF& pdf) {
  Object info = pdf.getTrailer().getKey("/Info");
  require(info.isDictionary());
  requireText(info.getKey("/Title"));
  require(!info.getKey("/Title").getUTF8Value().empty());
  require(info.getKey("/Creator").isString() && info.getKey("/Creator").getStringValue() == "BillPrintZENLOR");
  requireAscii(info.getKey("/Producer"));
  require(info.getKey("/Producer").getStringValue().rfind("BillPrintZENLOR ", 0) == 0);
  for (const char* key : {"/CreationDate", "/ModDate"}) {
    requireAscii(info.getKey(key));
    const std::string date = info.getKey(key).getStringValue();
    require(date.size() == 17 && date.rfind("D:", 0) == 0 && date.back() == 'Z');
    require(date.find_first_not_of("0123456789", 2) == 16);
  }
}

// The structure elements under `parent`, each pointing back at it; `seen`
// holds every element met, each exactly once.
void walkElements(Object parent, std::set<QPDFObjGen>& seen) {
  Object kids = parent.getKey("/K");
  std::vector<Object> list;
  if (kids.isArray()) {
    list = kids.getArrayAsVector();
  } else if (!kids.isNull()) {
    list.push_back(kids);
  }
  for (Object kid : list) {
    if (kid.isInteger()) continue;  // marked content on the element's page
    require(kid.isDictionary());
    if (isName(kid.getKey("/Type"), "/MCR")) {
      require(kid.getKey("/MCID").isInteger() && kid.getKey("/Pg").isDictionary());
      continue;
    }
    if (isName(kid.getKey("/Type"), "/OBJR")) continue;  // a widget's annotation
    require(kid.isIndirect() && seen.insert(kid.getObjGen()).second);
    require(kid.getKey("/S").isName());
    require(kid.getKey("/P").getObjGen() == parent.getObjGen());
    if (kid.hasKey("/Alt")) requireText(kid.getKey("/Alt"));
    if (kid.hasKey("/Lang")) requireAscii(kid.getKey("/Lang"));
    walkElements(kid, seen);
  }
}

// Whether `element` holds marked content `mcid` of `page`.
bool holdsMark(Object element, int mcid, Object page) {
  const bool onItsPage = element.getKey("/Pg").getObjGen() == page.getObjGen();
  Object kids = element.getKey("/K");
  const std::vector<Object> list = kids.isArray() ? kids.getArrayAsVector() : std::vector<Object>{kids};
  for (Object kid : list) {
    if (kid.isInteger() && onItsPage && kid.getIntValue() == mcid) return true;
    if (kid.isDictionary() && isName(kid.getKey("/Type"), "/MCR") && kid.getKey("/MCID").isInteger() &&
        kid.getKey("/MCID").getIntValue() == mcid && kid.getKey("/Pg").getObjGen() == page.getObjGen())
      return true;
  }
  return false;
}

// The MCIDs a page's content opens, in order.
std::vector<int> mcidsOf(QPDFPageObjectHelper& page) {
  std::string content;
  for (Object stream : page.getPageContents()) {
    const std::shared_ptr<Buffer> data = stream.getStreamData(qpdf_dl_generalized);
    content.append(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
  }
  std::vector<int> ids;
  for (std::size_t at = content.find("/MCID "); at != std::string::npos; at = content.find("/MCID ", at + 1))
    ids.push_back(std::atoi(content.c_str() + at + 6));
  return ids;
}

void checkStructure(QPDF& pdf, int pageCount) {
  Object root = pdf.getRoot();
  Object marked = root.getKey("/MarkInfo").getKey("/Marked");
  require(marked.isBool() && marked.getBoolValue());
  requireAscii(root.getKey("/Lang"));
  Object tree = root.getKey("/StructTreeRoot");
  require(tree.isDictionary() && isName(tree.getKey("/Type"), "/StructTreeRoot"));
  std::set<QPDFObjGen> elements;
  walkElements(tree, elements);
  require(!elements.empty());

  std::map<long long, Object> parents;
  std::vector<Object> nums = tree.getKey("/ParentTree").getKey("/Nums").getArrayAsVector();
  require(nums.size() % 2 == 0);
  for (std::size_t i = 0; i < nums.size(); i += 2)
    require(nums[i].isInteger() && parents.emplace(nums[i].getIntValue(), nums[i + 1]).second);
  require(tree.getKey("/ParentTreeNextKey").isInteger() &&
          tree.getKey("/ParentTreeNextKey").getIntValue() == static_cast<long long>(parents.size()));

  std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
  require(static_cast<int>(pages.size()) == pageCount);
  for (QPDFPageObjectHelper& page : pages) {
    Object key = page.getObjectHandle().getKey("/StructParents");
    require(key.isInteger() && parents.count(key.getIntValue()) == 1);
    Object marks = parents[key.getIntValue()];
    require(marks.isArray());
    const std::vector<int> ids = mcidsOf(page);
    require(static_cast<int>(ids.size()) == marks.getArrayNItems());
    for (std::size_t m = 0; m < ids.size(); ++m) {
      require(ids[m] == static_cast<int>(m));  // numbered in the order they open
      Object element = marks.getArrayItem(static_cast<int>(m));
      require(elements.count(element.getObjGen()) == 1);
      require(holdsMark(element, ids[m], page.getObjectHandle()));
    }
  }
}

}  // namespace

void checkEncryptedPdf(const std::string& bytes, const std::string& password, int permissions, int pageCount) {
  try {
    QPDF wrong;
    wrong.setSuppressWarnings(true);
    wrong.processMemoryFile("fuzz.pdf", bytes.data(), bytes.size(), "not the password");
    __builtin_trap();  // opened without its password
  } catch (const QPDFExc& e) {
    require(e.getErrorCode() == qpdf_e_password);
  }
  QPDF pdf;
  pdf.setSuppressWarnings(true);
  pdf.processMemoryFile("fuzz.pdf", bytes.data(), bytes.size(), password.c_str());
  int revision = 0, expected = permissions;
  permissions = 0;
  require(pdf.isEncrypted(revision, permissions) && revision == 6 && permissions == expected);
  readEveryStream(pdf);
  checkInfo(pdf);
  checkStructure(pdf, pageCount);
  require(pdf.getWarnings().empty());
}
