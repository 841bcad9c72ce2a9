// The objects step: the cross-reference table and the trailer point at the
// bytes written, also once the file has gone out in more than one piece, and
// so do the offsets of the bodies written; a file that packs its objects
// holds them in object streams that qpdf finds through the cross-reference
// stream.
#include <gtest/gtest.h>

#include <QStringList>
#include <map>
#include <regex>
#include <string>

#include "common/temp_dir.h"
#include "common/test_tools.h"
#include "pdf/pdf_objects.h"

namespace bp::pdf {
namespace {

using test::expectSoundPdf;
using test::runTool;
using test::TempDir;
using test::writeFile;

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
  const std::size_t smallAt = objects.topLevelObject(small, "<< /Small true >>");
  objects.stream(big, "/Filter /None ", std::string(3 << 20, 'x'));
  objects.deflated(objects.add(), "", std::string(1000, 'y'), 1);
  const std::size_t infoAt = objects.topLevelObject(info, "<< /Title (t) >>");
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

// Packed: 700 small objects, more than one object stream holds, a stream and
// an object kept in the file itself. qpdf finds every object where the
// cross-reference stream says (in which object stream, or at which offset),
// and each as it was written (qpdf shows a dictionary's keys in their
// alphabetical order: the objects here are written in it).
TEST(PdfObjects, APackedFileHoldsItsObjectsInObjectStreamsThatItsCrossReferenceStreamFinds) {
  TempDir dir;
  std::string file;
  PdfObjects objects([&](std::string_view bytes) { file += bytes; });
  objects.packObjects();
  const int root = objects.add(), info = objects.add(), pages = objects.add(), kept = objects.add();
  std::map<int, std::string> small;
  for (int i = 0; i < 700; ++i) {
    const int number = objects.add();
    small[number] = "<< /Index " + std::to_string(i) + " /Kind /Cell /Text " + objects.literal("cell") + " >>";
    objects.object(number, small[number]);
  }
  objects.deflated(objects.add(), "", std::string(5000, 'z'), 1);
  const std::size_t keptAt = objects.topLevelObject(kept, "<< /Kept true /When " + objects.topLiteral("now") + " >>");
  objects.object(pages, "<< /Type /Pages /Kids [] /Count 0 >>");
  objects.object(info, "<< /Title (packed) >>");
  objects.object(root, "<< /Type /Catalog /Pages 3 0 R >>");
  objects.finish(root, info);
  EXPECT_EQ(objects.offset(), file.size());
  const std::string keptBody = "<< /Kept true /When (now) >>\nendobj";
  EXPECT_EQ(file.compare(keptAt, keptBody.size(), keptBody), 0) << file.substr(keptAt, 40);
  EXPECT_EQ(file.find("/Index 5 "), std::string::npos) << "the small objects are compressed";
  const std::string path = dir / "packed.pdf";
  writeFile(path, file);
  expectSoundPdf(path);

  // "4/0: uncompressed; offset = 1234", "9/0: compressed; stream = 712, index = 3"
  const QString xref = runTool("qpdf", {"--show-xref", QString::fromStdString(path)});
  std::map<int, std::string> where;
  for (const QString& line : xref.split('\n', Qt::SkipEmptyParts)) {
    const QStringList parts = line.split(": ");
    where[parts[0].section('/', 0, 0).toInt()] = parts.value(1).toStdString();
  }
  EXPECT_EQ(where[kept].rfind("uncompressed; offset = ", 0), 0u) << where[kept];
  EXPECT_EQ(std::stoul(where[kept].substr(23)), file.rfind(std::to_string(kept) + " 0 obj\n", keptAt));
  std::map<std::string, int> streams;  // object stream -> objects in it
  for (const int number : {root, info, pages})
    EXPECT_EQ(where[number].rfind("compressed; stream = ", 0), 0u) << number << ": " << where[number];
  for (const auto& [number, body] : small) {
    ASSERT_EQ(where[number].rfind("compressed; stream = ", 0), 0u) << number << ": " << where[number];
    ++streams[where[number].substr(0, where[number].find(','))];
  }
  EXPECT_EQ(streams.size(), 2u) << "500 objects to an object stream";
  for (const int number : {root + 4, root + 350, root + 703}) {
    const std::string shown =
        runTool("qpdf", {"--show-object=" + QString::number(number), QString::fromStdString(path)}).toStdString();
    EXPECT_EQ(shown, small[number] + "\n") << number;
  }
}

// In an encrypted file that packs its objects, the strings of the packed
// objects stay in the clear (their object stream is encrypted as a whole);
// those of an object kept in the file are encrypted.
TEST(PdfObjects, APackedEncryptedFileEncryptsOnlyTheStringsOfObjectsKeptInTheFile) {
  std::string file;
  PdfObjects objects([&](std::string_view bytes) { file += bytes; });
  objects.encryptWith([](std::string_view bytes, std::string& into) { into.assign(bytes.rbegin(), bytes.rend()); });
  EXPECT_EQ(objects.literal("abc"), "<636261>");
  objects.packObjects();
  EXPECT_EQ(objects.literal("abc"), "(abc)");
  EXPECT_EQ(objects.topLiteral("abc"), "<636261>");
  EXPECT_EQ(objects.text(u"A"), "<FEFF0041>");
}

}  // namespace
}  // namespace bp::pdf
