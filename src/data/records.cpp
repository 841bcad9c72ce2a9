#include "data/records.h"

#include "data/text_ops.h"

namespace bp::data {

namespace {

// The cutting loop shared by both splits: cut L at `pattern`, handing each
// value (n, value, last, field) to `take` until the last field has been
// handed over; `field` is the field's bytes as written, up to the delimiter
// or the line's end. The rest of the line is a view into it: nothing is
// copied but the values.
template <typename Take>
void cutFields(const std::string& line, const std::string& pattern, const std::string& quote, Take&& take) {
  std::string_view rest = line;
  int n = 1;
  while (!rest.empty()) {
    const long p = find(pattern, rest);
    if (p >= 1) {
      take(n, unquote(trimView(headView(rest, p - 2)), quote), false, headView(rest, p - 1));
      rest = trimView(dropView(rest, p + 1));
      ++n;
    } else {
      // The last byte, normally the closing quote, goes; a quote inside stays.
      take(n, trim(headView(rest, static_cast<long>(rest.size()) - 1)), true, rest);
      return;
    }
  }
}

// Whether a field's bytes after its opening quote are one quoted value: they
// end with the quote and hold no other (unquote removes none).
bool isWhole(std::string_view field, const std::string& quote) {
  if (quote.empty() || !field.ends_with(quote)) return false;
  const std::string_view inside = field.substr(0, field.size() - quote.size());
  return unquote(inside, quote).size() == inside.size();
}

}  // namespace

bool isRecordType(const std::string& line, char t) { return line.size() >= 2 && line[1] == t; }

int findHeaderIndex(const LineList& lines, int first, int last, int current) {
  for (int i = first; i <= last; ++i) {
    if (isRecordType(lines.line(i), '1')) return i;
  }
  return current;
}

void splitHeader(const std::string& line, const std::string& delimiter, const std::string& quote,
                 const std::function<void(const HeaderValue&)>& deliver) {
  cutFields(line, delimiter + quote, quote, [&](int n, std::string value, bool last, std::string_view field) {
    // The pattern took the opening quote of every field but the first.
    if (n == 1 && field.starts_with(quote)) field.remove_prefix(quote.size());
    deliver(HeaderValue{n, std::move(value), last, isWhole(field, quote)});
  });
}

void splitRow(const std::string& line, const std::string& delimiter, const std::string& quote, RecordTable& table) {
  table.appendRow();
  cutFields(line, delimiter, quote,
            [&](int n, std::string value, bool, std::string_view) { table.setField(n, std::move(value)); });
}

}  // namespace bp::data
