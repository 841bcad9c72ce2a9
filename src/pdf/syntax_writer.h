// The one way the program writes PDF objects' syntax: token by token at the
// end of a string, each token after a blank unless it begins the string or
// follows an opening bracket, a blank or a line break, so that
//   Writer(out).open().name("Type").name("Page").name("Parent").reference(3).close();
// writes "<< /Type /Page /Parent 3 0 R >>". Nothing is allocated but the
// string's own growth.
#pragma once
#include <charconv>
#include <concepts>
#include <string>
#include <string_view>

namespace bp::pdf::syntax {

class Writer {
 public:
  explicit Writer(std::string& out) : out_(out) {}

  // A dictionary's "<<" and ">>", an array's "[" and "]".
  Writer& open() { return token("<<"); }
  Writer& close() { return token(">>"); }
  Writer& openArray() { return token("["); }
  Writer& closeArray() {
    out_ += ']';
    return *this;
  }
  // "/Type" of "Type".
  Writer& name(std::string_view name) {
    separate();
    out_ += '/';
    out_ += name;
    return *this;
  }
  // An indirect reference to object `number`: "5 0 R".
  Writer& reference(int number) {
    this->number(number);
    out_ += " 0 R";
    return *this;
  }
  // A number with at most four decimals, as appendNumber writes it.
  Writer& number(double value);
  template <std::integral Integer>
  Writer& number(Integer value) {
    separate();
    char digits[24];
    out_.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    return *this;
  }
  // A string as the file's objects made it (PdfObjects::literal, text), or any
  // other token ("true"); "" writes nothing.
  Writer& string(std::string_view made) { return token(made); }
  Writer& token(std::string_view bytes) {
    if (bytes.empty()) return *this;
    separate();
    out_ += bytes;
    return *this;
  }
  // Bytes as they are, with no blank before them.
  Writer& raw(std::string_view bytes) {
    out_ += bytes;
    return *this;
  }
  Writer& lineBreak() { return raw("\n"); }
  // References to objects `numbers`, sixteen to a line (a page tree's kids).
  template <typename Numbers>
  Writer& references(const Numbers& numbers) {
    std::size_t i = 0;
    for (const int n : numbers) reference(n).raw(i++ % 16 == 15 ? "\n" : " ");
    return *this;
  }

  // All that the string holds, what came before this writer too.
  const std::string& text() const { return out_; }

 private:
  void separate() {
    if (!out_.empty() && out_.back() != ' ' && out_.back() != '\n' && out_.back() != '[') out_ += ' ';
  }

  std::string& out_;
};

}  // namespace bp::pdf::syntax
