#include "common/test_tools.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QProcess>
#include <regex>

#include "common/temp_dir.h"

namespace bp::test {

QString runTool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  EXPECT_TRUE(process.waitForFinished(30000)) << program.toStdString();
  EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << " " << process.readAllStandardError().toStdString();
  return QString::fromUtf8(process.readAllStandardOutput());
}

bool samePdf(const std::string& a, const std::string& b) {
  static const std::regex created(R"(/CreationDate \(D:\d+Z\))");
  return std::regex_replace(readFile(a), created, "") == std::regex_replace(readFile(b), created, "");
}

void expectSoundPdf(const std::string& path) {
  QProcess qpdf;
  qpdf.start("qpdf", {"--check", QString::fromStdString(path)});
  EXPECT_TRUE(qpdf.waitForFinished(30000)) << path;
  EXPECT_EQ(qpdf.exitCode(), 0) << "qpdf --check " << path << "\n"
                                << qpdf.readAllStandardOutput().toStdString() << qpdf.readAllStandardError().toStdString();
}

std::string jpegOf(const QImage& image, int quality) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, "JPG", quality));
  return bytes.toStdString();
}

}  // namespace bp::test
