// The objects of a PDF file and its cross-reference table. An object gets its
// number when it is first needed and goes to the file as soon as it is
// written, in any order; only the byte offsets are kept, for the table and the
// trailer that end the file.
//
// A file that packs its objects (packObjects()) puts every object but its
// streams into compressed object streams, a few hundred objects each, and
// ends with a cross-reference stream in place of the table: a document's
// many small dictionaries (its structure tree, its fonts and pages) take a
// fraction of their bytes that way.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bp::pdf {

class PdfObjects {
 public:
  // `write` takes the file's bytes in order, a piece at a time (about a
  // megabyte), and throws when it cannot write them. The file header, of
  // PDF `version`, comes first.
  explicit PdfObjects(std::function<void(std::string_view)> write, std::string_view version = "1.4");

  // From here on every stream's data and every string made by literal() and
  // text() go through `encrypt` (an encrypted file's objects).
  void encryptWith(std::function<void(std::string_view, std::string&)> encrypt) { encrypt_ = std::move(encrypt); }
  // From here on object() packs its objects into object streams. Their
  // strings are then not encrypted one by one (the object stream is, as a
  // whole): literal() and text() give them in the clear, and a string of an
  // object that stays outside (topLevelObject()) comes from topLiteral().
  void packObjects() { packing_ = true; }
  // A string of ASCII bytes without parentheses or backslashes: "(bytes)",
  // or its encrypted bytes in hex.
  std::string literal(std::string_view ascii) const;
  // The same, for an object written by topLevelObject().
  std::string topLiteral(std::string_view ascii) const;
  // A text string: UTF-16BE with a byte-order mark, in hex, encrypted when the
  // file is.
  std::string text(std::u16string_view utf16) const;

  // A new object number (1, 2, ...); its object may be written at any later time.
  int add();

  // Object `number` whose body is `body` ("<< /Type /Catalog ... >>"),
  // packed into an object stream when the file packs its objects.
  void object(int number, std::string_view body);
  // The same, always in the file itself (an encryption dictionary, an object
  // whose bytes are filled in later); returns the offset in the file of the
  // body's first byte.
  std::size_t topLevelObject(int number, std::string_view body);
  // A stream object: `dictionary` holds its entries but /Length, each followed
  // by a space ("/Filter /DCTDecode "); `data` is its bytes as they go in the
  // file (before encryption).
  void stream(int number, std::string_view dictionary, std::string_view data);
  // A stream of `data` compressed (FlateDecode) at `level`.
  void deflated(int number, const std::string& dictionary, std::string_view data, int level);

  // The cross-reference table of every number handed out and the trailer
  // naming the catalog `root` and the document information `info`, with
  // `trailerEntries` ("/ID [...] /Encrypt 9 0 R"); then all
  // that is still held goes to `write`. A file that packs its objects ends
  // with the last object stream and a cross-reference stream instead.
  void finish(int root, int info, const std::string& trailerEntries = "");

  // The bytes of the file so far, written or held: where the next object
  // begins; after finish(), the size of the file.
  std::size_t offset() const { return written_ + out_.size(); }

 private:
  // Where an object is: at an offset in the file, or the `index`th of
  // object stream `stream`.
  struct Location {
    std::size_t offset = 0;
    int stream = 0;
    int index = 0;
  };

  void plainStream(int number, std::string_view dictionary, std::string_view data);
  void begin(int number);
  void end();
  void flush();
  void writePacked();
  void crossReferenceTable(int root, int info, const std::string& trailerEntries);
  void crossReferenceStream(int root, int info, const std::string& trailerEntries);

  std::function<void(std::string_view)> write_;
  std::function<void(std::string_view, std::string&)> encrypt_;  // empty: a file in the clear
  std::string sealed_;  // a stream's encrypted bytes, its room kept for the next one
  std::string out_;     // objects held until a piece is full
  std::size_t written_ = 0;
  std::vector<Location> locations_;  // by object number; number 0 is the head of the free list
  bool packing_ = false;
  struct Packed {
    int number = 0;
    std::size_t start = 0;  // in packedBodies_
  };
  std::vector<Packed> packed_;  // the objects waiting for the next object stream
  std::string packedBodies_;
};

}  // namespace bp::pdf
