#include "common/test_tools.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QProcess>
#include <regex>

#include "common/temp_dir.h"

namespace bp::test {

QByteArray runToolForBytes(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  EXPECT_TRUE(process.waitForFinished(30000)) << program.toStdString();
  EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << " " << process.readAllStandardError().toStdString();
  return process.readAllStandardOutput();
}

QString runTool(const QString& program, const QStringList& arguments) {
  return QString::fromUtf8(runToolForBytes(program, arguments));
}

std::string openedPdf(const std::string& path) {
  return runToolForBytes("qpdf",
                         {"--qdf", "--object-streams=disable", "--static-id", QString::fromStdString(path), "-"})
      .toStdString();
}

bool samePdf(const std::string& a, const std::string& b) {
  // The times the file was made, in the document information and in the XMP metadata.
  static const std::regex created(
      R"(/(CreationDate|ModDate) \(D:\d+Z\)|<xmp:(CreateDate|ModifyDate)>[^<]*</xmp:(CreateDate|ModifyDate)>)");
  return std::regex_replace(openedPdf(a), created, "") == std::regex_replace(openedPdf(b), created, "");
}

void expectSoundPdf(const std::string& path) {
  QProcess qpdf;
  qpdf.start("qpdf", {"--check", QString::fromStdString(path)});
  EXPECT_TRUE(qpdf.waitForFinished(30000)) << path;
  EXPECT_EQ(qpdf.exitCode(), 0) << "qpdf --check " << path << "\n"
                                << qpdf.readAllStandardOutput().toStdString()
                                << qpdf.readAllStandardError().toStdString();
}

std::vector<std::string> pagePixels(const std::string& pdf, const TempDir& dir, const std::string& name,
                                    const std::string& password) {
  QStringList arguments{"-r", "40", "-png"};
  if (!password.empty()) arguments << "-upw" << QString::fromStdString(password);
  runTool("pdftoppm", arguments << QString::fromStdString(pdf) << QString::fromStdString(dir / name));
  std::vector<std::string> pages;
  for (const std::string& file : filesIn(dir.path()))
    if (file.rfind(name + "-", 0) == 0) pages.push_back(readFile(dir / file));
  return pages;
}

std::string jpegOf(const QImage& image, int quality) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, "JPG", quality));
  return bytes.toStdString();
}

}  // namespace bp::test
