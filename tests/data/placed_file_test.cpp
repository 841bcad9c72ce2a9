#include "data/placed_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include "temp_folder.h"

namespace bp::data {
namespace {

using testing_support::TempFolder;

std::string contentOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::size_t entriesIn(const std::filesystem::path& folder) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

mode_t modeOf(const std::string& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

// Larger than the write buffer, so that both the buffered and the direct writes show.
std::string bigBytes() {
  std::string bytes;
  for (int i = 0; bytes.size() < std::size_t{200} * 1024; ++i) bytes += std::to_string(i) + ' ';
  return bytes;
}

TEST(PlacedFile, ANewFileAppearsWholeOnlyWhenPlaced) {
  TempFolder folder;
  const std::string path = (folder.path() / "out.pdf").string();
  const std::string big = bigBytes();
  PlacedFile file(path);
  ASSERT_TRUE(file.isOpen());
  ASSERT_TRUE(file.write("head "));
  ASSERT_TRUE(file.write(big));
  ASSERT_TRUE(file.write(" tail"));
  EXPECT_EQ(entriesIn(folder.path()), 0u);  // nothing visible while it is written
  ASSERT_TRUE(file.placeDurably());
  EXPECT_EQ(contentOf(path), "head " + big + " tail");
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(modeOf(path), 0666 & ~mask);
}

TEST(PlacedFile, AnUnplacedFileLeavesTheOldOneAndNoTrace) {
  TempFolder folder;
  const std::string path = folder.write("out.pdf", "old");
  {
    PlacedFile file(path);
    ASSERT_TRUE(file.isOpen());
    ASSERT_TRUE(file.write(bigBytes()));
    ASSERT_TRUE(file.makeDurable());
  }
  EXPECT_EQ(contentOf(path), "old");
  EXPECT_EQ(entriesIn(folder.path()), 1u);
}

TEST(PlacedFile, AReplacedFileKeepsItsModeAndGetsTheNewBytes) {
  TempFolder folder;
  const std::string path = folder.write("out.pdf", "old");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  PlacedFile file(path);
  ASSERT_TRUE(file.write("new"));
  EXPECT_EQ(contentOf(path), "old");
  ASSERT_TRUE(file.placeDurably());
  EXPECT_EQ(contentOf(path), "new");
  EXPECT_EQ(modeOf(path), 0640u);
  EXPECT_EQ(entriesIn(folder.path()), 1u);
}

// A complete file read back and rewritten in place, as a signature is filled
// in: new, and replacing a file, before it is placed.
TEST(PlacedFile, BytesWrittenAreReadAndRewrittenInPlaceBeforeItIsPlaced) {
  for (const auto& [replaces, keeps] : {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
    SCOPED_TRACE(std::string(replaces ? "replacing" : "new") + (keeps ? ", bytes kept" : ""));
    TempFolder folder;
    const std::string path = (folder.path() / "out.pdf").string();
    if (replaces) folder.write("out.pdf", "old");
    const std::string big = bigBytes();
    PlacedFile file(path, keeps);
    ASSERT_TRUE(file.write("head "));
    ASSERT_TRUE(file.write(big));
    ASSERT_TRUE(file.write(" tail"));
    ASSERT_TRUE(file.complete());
    const std::size_t size = 5 + big.size() + 5;

    std::string read;
    ASSERT_TRUE(file.readAt(0, size, read));
    EXPECT_EQ(read, "head " + big + " tail");
    ASSERT_TRUE(file.writeAt(1, "EA"));
    ASSERT_TRUE(file.writeAt(100000, "<patched>"));
    ASSERT_TRUE(file.readAt(0, 5, read));
    EXPECT_EQ(read, "hEAd ");
    ASSERT_TRUE(file.readAt(99999, 11, read));
    EXPECT_EQ(read, big.substr(99994, 1) + "<patched>" + big.substr(100004, 1));
    EXPECT_FALSE(file.readAt(size - 3, 4, read)) << "past the end";

    std::string expected = "hEAd " + big + " tail";
    expected.replace(100000, 9, "<patched>");
    // What is kept is what the file holds, the rewritten bytes included.
    EXPECT_EQ(file.keptBytes(), keeps ? expected : "");
    ASSERT_TRUE(file.readAll(read));
    EXPECT_EQ(read, expected);
    if (replaces) {
      EXPECT_EQ(contentOf(path), "old");
    }
    EXPECT_EQ(entriesIn(folder.path()), replaces ? 1u : 0u);
    ASSERT_TRUE(file.placeDurably());
    EXPECT_EQ(contentOf(path), expected);
  }
}

TEST(PlacedFile, AFolderIsNeverReplaced) {
  TempFolder folder;
  std::filesystem::create_directory(folder.path() / "out.pdf");
  PlacedFile file((folder.path() / "out.pdf").string());
  EXPECT_FALSE(file.isOpen());
  EXPECT_EQ(file.error(), EISDIR);
  EXPECT_FALSE(file.write("x"));
  EXPECT_FALSE(file.placeDurably());
  EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "out.pdf"));
}

TEST(PlacedFile, AGroupIsPlacedFileByFileAndOneThatCannotBeDoesNotStopTheOthers) {
  TempFolder folder;
  std::filesystem::create_directory(folder.path() / "a");
  std::filesystem::create_directory(folder.path() / "b");
  std::filesystem::create_directory(folder.path() / "gone");
  const std::vector<std::string> paths = {(folder.path() / "a/1.pdf").string(), (folder.path() / "gone/2.pdf").string(),
                                          (folder.path() / "b/3.pdf").string(), (folder.path() / "a/4.pdf").string()};
  std::vector<std::unique_ptr<PlacedFile>> files;
  std::vector<PlacedFile*> group;
  for (const std::string& path : paths) {
    files.push_back(std::make_unique<PlacedFile>(path));
    ASSERT_TRUE(files.back()->write("bytes of " + path));
    group.push_back(files.back().get());
  }
  std::filesystem::remove(folder.path() / "gone");  // its file has nowhere to go
  EXPECT_EQ(placeTogether(group), (std::vector<int>{0, ENOENT, 0, 0}));
  for (const std::size_t i : {0u, 2u, 3u}) EXPECT_EQ(contentOf(paths[i]), "bytes of " + paths[i]);
  EXPECT_EQ(entriesIn(folder.path() / "a"), 2u);
}

TEST(PlacedFile, KeepsWhyItCouldNotBeOpenedOrPlaced) {
  TempFolder folder;
  std::ofstream(folder.path() / "plain") << "a file";
  PlacedFile inMissing((folder.path() / "missing/out.pdf").string());
  EXPECT_FALSE(inMissing.isOpen());
  EXPECT_EQ(inMissing.error(), ENOENT);
  PlacedFile inFile((folder.path() / "plain/out.pdf").string());
  EXPECT_EQ(inFile.error(), ENOTDIR);

  // Its folder gone before it is placed.
  std::filesystem::create_directory(folder.path() / "gone");
  PlacedFile orphan((folder.path() / "gone/out.pdf").string());
  ASSERT_TRUE(orphan.write("bytes"));
  EXPECT_EQ(orphan.error(), 0);
  std::filesystem::remove(folder.path() / "gone");
  EXPECT_FALSE(orphan.placeDurably());
  EXPECT_EQ(orphan.error(), ENOENT);
  EXPECT_FALSE(orphan.write("more"));
}

}  // namespace
}  // namespace bp::data
