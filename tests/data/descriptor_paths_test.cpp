// Every way out of the data files' readers and writers, failures included,
// leaves no descriptor open and says why it failed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "data/failure.h"
#include "data/line_list.h"
#include "data/placed_file.h"
#include "data/secret.h"
#include "data/secret_file.h"
#include "temp_folder.h"

namespace bp::data {
namespace {

using testing_support::TempFolder;

std::size_t openDescriptors() {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}));
}

// What readSecretLine says of the file, "" when it reads it.
std::string secretFailure(const std::string& path) {
  try {
    readSecretLine(path, "PIN file");
    return "";
  } catch (const Failure& failure) {
    return failure.what();
  }
}

struct SecretCase {
  const char* name;
  const char* expected;  // the end of the message; "" when the line is read
};

void PrintTo(const SecretCase& secretCase, std::ostream* out) { *out << secretCase.name; }

class SecretFilePaths : public ::testing::TestWithParam<SecretCase> {};

TEST_P(SecretFilePaths, SayWhyAndCloseTheFile) {
  TempFolder folder;
  const std::string safe = folder.write("safe", "1234\n");
  ::chmod(safe.c_str(), 0600);
  const std::string open = folder.write("open", "1234\n");
  ::chmod(open.c_str(), 0644);
  const std::string longLine = folder.write("long", std::string(5000, '7'));
  ::chmod(longLine.c_str(), 0600);
  std::filesystem::create_symlink(safe, folder.path() / "link");
  ::mkfifo((folder.path() / "fifo").c_str(), 0600);
  std::filesystem::create_directory(folder.path() / "folder");
  ::chmod((folder.path() / "folder").c_str(), 0700);

  const std::string path = (folder.path() / GetParam().name).string();
  const std::size_t before = openDescriptors();
  const std::string failure = secretFailure(path);
  const std::string problem = secretFileProblem(path);
  EXPECT_EQ(openDescriptors(), before);
  const std::string expected = GetParam().expected;
  if (expected.empty()) {
    EXPECT_EQ(failure, "");
    EXPECT_EQ(problem, "");
    return;
  }
  EXPECT_EQ(failure.rfind("Cannot read the PIN file " + path + ": ", 0), 0u) << failure;
  EXPECT_NE(failure.find(expected), std::string::npos) << failure;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SecretFilePaths,
    ::testing::Values(SecretCase{"safe", ""}, SecretCase{"missing", ": No such file or directory"},
                      SecretCase{"link", ": it is a symbolic link; a file holding"},
                      SecretCase{"fifo", ": it is a FIFO; "}, SecretCase{"folder", ": it is a folder; "},
                      SecretCase{"open", ": its mode 0644 lets others than its owner read or write it; "},
                      SecretCase{"long", ": its first line is longer than 4096 bytes"}),
    [](const ::testing::TestParamInfo<SecretCase>& info) { return std::string(info.param.name); });

TEST(DescriptorPaths, TheLineListClosesTheFileItReadAndSaysWhyItCannot) {
  TempFolder folder;
  const std::string bills = folder.write("bills.txt", "one\r\ntwo\r\n");
  std::filesystem::create_directory(folder.path() / "folder");
  const std::size_t before = openDescriptors();
  LineList lines;
  lines.loadFromFile(bills);
  EXPECT_EQ(lines.count(), 2);
  for (const std::string& path : {(folder.path() / "missing").string(), (folder.path() / "folder").string()}) {
    try {
      lines.loadFromFile(path);
      ADD_FAILURE() << path << " was read";
    } catch (const Failure& failure) {
      EXPECT_EQ(std::string(failure.what()), "Cannot open file " + path);
    }
  }
  EXPECT_EQ(openDescriptors(), before);
}

TEST(DescriptorPaths, APlacedFileClosesItsFilePlacedUnplacedOrFailed) {
  TempFolder folder;
  folder.write("old.pdf", "old bytes");
  const std::size_t before = openDescriptors();
  {
    PlacedFile fresh((folder.path() / "new.pdf").string());
    PlacedFile replacing((folder.path() / "old.pdf").string());
    PlacedFile unplaced((folder.path() / "never.pdf").string());
    PlacedFile nowhere((folder.path() / "missing/out.pdf").string());
    ASSERT_TRUE(fresh.write("new") && fresh.placeDurably());
    ASSERT_TRUE(replacing.write("newer") && replacing.placeDurably());
    ASSERT_TRUE(unplaced.write("lost"));
    EXPECT_FALSE(nowhere.isOpen());
    EXPECT_NE(openDescriptors(), before);
  }
  EXPECT_EQ(openDescriptors(), before);
  EXPECT_TRUE(syncFolder(folder.path().string()));
  errno = 0;
  EXPECT_FALSE(syncFolder((folder.path() / "missing").string()));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(openDescriptors(), before);
}

}  // namespace
}  // namespace bp::data
