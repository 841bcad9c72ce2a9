// Helpers the tests share: running the poppler tools on a PDF, comparing two
// PDFs, checking a PDF with qpdf, and making JPEG files from images.
#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

namespace bp::test {

class TempDir;

// Runs a program to its end and returns its standard output; a program that
// does not end in 30 s or ends with another code than 0 fails the test.
QString runTool(const QString& program, const QStringList& arguments);
// The same, its standard output as the bytes it wrote.
QByteArray runToolForBytes(const QString& program, const QStringList& arguments);

// The PDF's objects as qpdf writes them out of their object streams, each
// stream's data uncompressed (qpdf --qdf), the identifier qpdf gives a file it
// writes the same for all: what a search of its bytes finds.
std::string openedPdf(const std::string& path);

// The two PDF files are the same but for their creation time: their objects
// and streams, opened, are.
bool samePdf(const std::string& a, const std::string& b);

// Fails the test when `qpdf --check` finds a fault or warns about the PDF.
void expectSoundPdf(const std::string& path);

// The pages of a PDF drawn by poppler (pdftoppm, 40 dpi), each as PNG bytes;
// the drawings are left in `dir` as NAME-1.png, ... (`password`: the user password).
std::vector<std::string> pagePixels(const std::string& pdf, const TempDir& dir, const std::string& name,
                                    const std::string& password = "");

// The image as a JPEG file of the given quality.
std::string jpegOf(const QImage& image, int quality);

}  // namespace bp::test
