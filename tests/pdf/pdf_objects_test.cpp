// The objects step: the cross-reference table and the trailer point at the
// bytes written, also once the file has gone out in more than one piece, and
// so do the offsets of the bodies written.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "pdf/pdf_objects.h"

namespace bp::pdf {
namespace {

TEST(PdfObjects, CrossReferenceGivesTheOffsetOfEveryObjectInTheBytesWritten) {
  std::string file;
  int pieces = 0;
  PdfObjects objects([&](std::string_view bytes) {
    file += bytes;
    ++pieces;
  });
  const int root = objects.add(), info = objects.add(), big = objects.add(), small = objects.add();
  // Out of their order, and the objects after the big stream follow bytes
  // that have already gone out.
  const std::size_t smallAt = objects.object(small, "<< /Small true >>");
  objects.stream(big, "/Filter /None ", std::string(3 << 20, 'x'));
  objects.deflated(objects.add(), "", std::string(1000, 'y'), 1);
  const std::size_t infoAt = objects.object(info, "<< /Title (t) >>");
  objects.object(root, "<< /Type /Catalog >>");
  objects.finish(root, info);
  ASSERT_GT(pieces, 1);
  EXPECT_EQ(objects.offset(), file.size());
  EXPECT_EQ(file.compare(smallAt, 17, "<< /Small true >>"), 0);
  EXPECT_EQ(file.compare(infoAt, 16, "<< /Title (t) >>"), 0);

  EXPECT_EQ(file.rfind("%PDF-1.4\n", 0), 0u);
  std::smatch end;
  ASSERT_TRUE(std::regex_search(file, end,
                                std::regex("trailer\n<< /Size (\\d+) /Root 1 0 R /Info 2 0 R >>\n"
                                           "startxref\n(\\d+)\n%%EOF\n$")));
  EXPECT_EQ(end[1], "6");
  const std::size_t table = std::stoul(end[2]);
  ASSERT_EQ(file.compare(table, 27, "xref\n0 6\n0000000000 65535 f"), 0) << file.substr(table, 40);
  for (int number = 1; number <= 5; ++number) {
    const std::string entry = file.substr(table + 9 + 20 * static_cast<std::size_t>(number), 20);
    ASSERT_EQ(entry.substr(10), " 00000 n \n") << number;
    const std::string object = std::to_string(number) + " 0 obj\n";
    EXPECT_EQ(file.compare(std::stoul(entry.substr(0, 10)), object.size(), object), 0) << number;
  }
  EXPECT_NE(file.find("3 0 obj\n<< /Filter /None /Length 3145728 >>\nstream\nxxx"), std::string::npos);
  EXPECT_NE(file.find(std::string(3, 'x') + "\nendstream\nendobj\n5 0 obj\n<< /Filter /FlateDecode /Length "),
            std::string::npos);
}

}  // namespace
}  // namespace bp::pdf
