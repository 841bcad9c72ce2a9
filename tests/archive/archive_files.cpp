#include "archive_files.h"

#include <gtest/gtest.h>

#include "text/codec.h"

namespace bp::test {

namespace {

// The header record's line and its fields, cut at the samples' "," with quotes.
struct HeaderLine {
  std::vector<std::string> lines;
  std::size_t index = 0;
  std::vector<std::string> fields;  // GB2312, without their quotes
};

HeaderLine readHeader(const std::string& dataFile) {
  HeaderLine header;
  const std::string bytes = readFile(dataFile);
  for (std::size_t at = 0, end; at < bytes.size(); at = end + 1) {
    end = bytes.find('\n', at);
    if (end == std::string::npos) end = bytes.size();
    header.lines.push_back(bytes.substr(at, end - at));
  }
  for (std::size_t i = 4; i < header.lines.size(); ++i) {
    if (header.lines[i].rfind("\"1\"", 0) != 0) continue;
    header.index = i;
    std::string line = header.lines[i];
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line = line.substr(1, line.size() - 2);
    for (std::size_t at = 0, end;; at = end + 3) {
      end = line.find("\",\"", at);
      header.fields.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
      if (end == std::string::npos) break;
    }
    return header;
  }
  ADD_FAILURE() << dataFile << " has no header record";
  return header;
}

}  // namespace

std::string copySample(const TempDir& dir, const std::string& sample, const std::string& name) {
  const std::string data = dir / ((name.empty() ? sample : name) + ".txt");
  writeFile(data, readFile(BP_SOURCE_DIR "/examples/" + sample + ".txt"));
  return data;
}

std::string headerField(const std::string& dataFile, int field) {
  const HeaderLine header = readHeader(dataFile);
  if (header.fields.size() < static_cast<std::size_t>(field)) return {};
  return text::toUnicode(header.fields[static_cast<std::size_t>(field - 1)]).toStdString();
}

void emptyHeaderField(const std::string& dataFile, int field) { setHeaderField(dataFile, field, ""); }

void setHeaderField(const std::string& dataFile, int field, const std::string& value) {
  HeaderLine header = readHeader(dataFile);
  ASSERT_GE(header.fields.size(), static_cast<std::size_t>(field));
  header.fields[static_cast<std::size_t>(field - 1)] = text::toGb(value);
  std::string line = "\"";
  for (std::size_t i = 0; i < header.fields.size(); ++i) line += (i ? "\",\"" : "") + header.fields[i];
  header.lines[header.index] = line + "\"\r";
  std::string bytes;
  for (std::size_t i = 0; i < header.lines.size(); ++i)
    bytes += header.lines[i] + (i + 1 < header.lines.size() ? "\n" : "");
  writeFile(dataFile, bytes);
}

std::string investorPassword(const std::string& dataFile) {
  const std::string number = headerField(dataFile, 14);
  std::string password = number.substr(number.size() - 6);
  for (char& c : password)
    if (c < '0' || c > '9') c = '9';
  return password;
}

RunResult runToPdf(const TempDir& dir, const std::string& dataFile, const std::string& pdf,
                   const std::vector<std::string>& options) {
  std::vector<std::string> args{"--keep", "--pdf", pdf};
  args.insert(args.end(), options.begin(), options.end());
  args.insert(args.end(), {dataFile, "FieldDelimiter=,", "TextQualifier=@"});
  return runApp(args, headlessEnvironment(dir));
}

RunResult checkPdfa(const std::string& pdf) {
  return runProgram({"/usr/bin/python3", BP_PDFA_CHECKER, "--conformance", "A", pdf});
}

std::string pdfText(const std::string& pdf, const std::string& password) {
  std::vector<std::string> args{"pdftotext", "-layout"};
  if (!password.empty()) args.insert(args.end(), {"-upw", password});
  args.insert(args.end(), {pdf, "-"});
  const RunResult text = runProgram(args);
  EXPECT_EQ(text.exitCode, 0) << "pdftotext " << pdf << ": " << text.err;
  return text.out;
}

}  // namespace bp::test
