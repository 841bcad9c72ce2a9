// The page store's JSON form: keys per kind, number forms, string escaping.
#include <gtest/gtest.h>

#include "engine/page_store.h"
#include "text/codec.h"

namespace bp::engine {
namespace {

Item item(const char* band, const char* name, ElementKind kind, double x, double y, double w, double h) {
  Item i;
  i.band = band, i.name = name, i.kind = kind;
  i.x = x, i.y = y, i.w = w, i.h = h;
  i.font = {"新宋体", 13, false};
  return i;
}

TEST(PageStoreJson, ExactFormOfEveryKind) {
  PageStore store;
  store.title = "开放式基金 \"对账单\"";
  Page first;
  first.number = 1;
  first.bands = {{"QRBand1", 0, 17}, {"QRBand2", 6.425196850393701, 327}};
  Item label = item("QRBand2", "LabCustName", ElementKind::Label, 153, 264, 78, 15);
  label.text = text::toGb(std::string_view("张三\\李四"));
  label.fill = kWhite;
  Item data = item("QRBand2", "D", ElementKind::DataText, 1.5, 2.25, 3.125, 4.0626);
  data.text = "a\"b\r\nc\t";
  data.align = Align::Right;
  data.font = {"宋体", 11, true};
  Item box = item("QRBand2", "QRShape26", ElementKind::Box, 23, 239, 125, 28);
  box.fill = kScrollBar;
  box.text = "ignored";
  Item line = item("QRBand2", "line3", ElementKind::HorLine, 24, -1, 749, 2);
  line.fill = kWhite;  // not filled in output
  Item picture = item("QRBand2", "QRImage1", ElementKind::Picture, 21, 9, 215, 53);
  first.items = {label, data, box, line, picture};

  Page second;
  second.number = 2;
  second.bands = {{"QRBand9", 991.5, 131}};
  Item number = item("QRBand9", "QRSysData1", ElementKind::PageNumber, 348, 1080.5, 37, 13);
  number.text = "2";
  number.align = Align::Center;
  number.font = {"宋体", 12, false};
  number.fill = 0x0000ff;
  Item rich = item("QRBand9", "R", ElementKind::RichText, 0, 0, 10, 10);
  rich.text = "x\r\ny";
  second.items = {number, rich};
  store.pages = {first, second};

  const std::string expected =
      "{\"title\": \"开放式基金 \\\"对账单\\\"\", \"pages\": [\n"
      "  {\"page\": 1,\n"
      "   \"bands\": [{\"name\": \"QRBand1\", \"y\": 0, \"h\": 17}, {\"name\": \"QRBand2\", \"y\": 6.425, \"h\": 327}],\n"
      "   \"items\": [\n"
      "    {\"band\": \"QRBand2\", \"name\": \"LabCustName\", \"kind\": \"label\", \"x\": 153, \"y\": 264, \"w\": 78, "
      "\"h\": 15, \"text\": \"张三\\\\李四\", \"align\": \"left\", \"font\": {\"family\": \"新宋体\", \"px\": 13, "
      "\"bold\": false}, \"fill\": \"#ffffff\"},\n"
      "    {\"band\": \"QRBand2\", \"name\": \"D\", \"kind\": \"data\", \"x\": 1.5, \"y\": 2.25, \"w\": 3.125, "
      "\"h\": 4.063, \"text\": \"a\\\"b\\r\\nc\\t\", \"align\": \"right\", \"font\": {\"family\": \"宋体\", \"px\": 11, "
      "\"bold\": true}},\n"
      "    {\"band\": \"QRBand2\", \"name\": \"QRShape26\", \"kind\": \"box\", \"x\": 23, \"y\": 239, \"w\": 125, "
      "\"h\": 28, \"fill\": \"#c8c8c8\"},\n"
      "    {\"band\": \"QRBand2\", \"name\": \"line3\", \"kind\": \"line\", \"x\": 24, \"y\": -1, \"w\": 749, \"h\": 2},\n"
      "    {\"band\": \"QRBand2\", \"name\": \"QRImage1\", \"kind\": \"picture\", \"x\": 21, \"y\": 9, \"w\": 215, "
      "\"h\": 53}]},\n"
      "  {\"page\": 2,\n"
      "   \"bands\": [{\"name\": \"QRBand9\", \"y\": 991.5, \"h\": 131}],\n"
      "   \"items\": [\n"
      "    {\"band\": \"QRBand9\", \"name\": \"QRSysData1\", \"kind\": \"pagenumber\", \"x\": 348, \"y\": 1080.5, "
      "\"w\": 37, \"h\": 13, \"text\": \"2\", \"align\": \"center\", \"font\": {\"family\": \"宋体\", \"px\": 12, "
      "\"bold\": false}, \"fill\": \"#0000ff\"},\n"
      "    {\"band\": \"QRBand9\", \"name\": \"R\", \"kind\": \"richtext\", \"x\": 0, \"y\": 0, \"w\": 10, \"h\": 10, "
      "\"text\": \"x\\r\\ny\", \"align\": \"left\", \"font\": {\"family\": \"新宋体\", \"px\": 13, \"bold\": false}}]}]}\n";
  EXPECT_EQ(store.toJson(), expected);
}

TEST(PageStoreJson, NumbersAreWholeOrUpToThreeDecimals) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {{0, "0"},
                        {17, "17"},
                        {-1, "-1"},
                        {12.5, "12.5"},
                        {1.23456, "1.235"},
                        {-3.25, "-3.25"},
                        {-0.0001, "0"},
                        {0.0004, "0"},
                        {2.9996, "3"},
                        {1e9 + 0.5, "1000000000.5"},
                        {991.5157, "991.516"}};
  for (const Case& c : cases) {
    PageStore store;
    Page page;
    page.bands = {{"B", c.value, 1}};
    store.pages = {page};
    const std::string json = store.toJson();
    EXPECT_NE(json.find("\"y\": " + std::string(c.text) + ", \"h\": 1}"), std::string::npos) << c.value << json;
  }
}

TEST(PageStoreJson, ControlCharactersAndEmptyStore) {
  PageStore store;
  store.title = std::string("a\x01") + "\x1f/";
  EXPECT_EQ(store.toJson(), "{\"title\": \"a\\u0001\\u001f/\", \"pages\": []}\n");
  Page empty;
  empty.number = 1;
  store.pages = {empty};
  EXPECT_EQ(
      store.toJson(),
      "{\"title\": \"a\\u0001\\u001f/\", \"pages\": [\n  {\"page\": 1,\n   \"bands\": [],\n   \"items\": []}]}\n");
}

}  // namespace
}  // namespace bp::engine
