// extract on names as long as the system takes, and longer: every name is
// measured before the first file is written.
#include "tools/pack/BookExtract.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "base/Utf8Path.h"
#include "payload/testing/BookBuilder.h"
#include "tools/pack/ExtractNames.h"
#include "tools/pack/FileStreams.h"
#include "tools/pack/testing/PackRun.h"

namespace foliant::pack {
namespace {

namespace fs = std::filesystem;
using foliant::payload::testing::NamedBookBytes;
using foliant::testing::ReadWholeFile;
using foliant::testing::WriteWholeFile;
using testing::RunPack;
using testing::TPackRun;

class BookExtractTest : public ::testing::Test {
 public:
  void SetUp() override {
    FRoot = testing::FreshTestFolder("extract-test");
    fs::create_directories(FRoot);
  }
  void TearDown() override { fs::remove_all(FRoot); }

  // Every path below dir with its bytes ("/" for a folder).
  static std::map<std::string, std::string> Tree(const fs::path& dir) {
    std::map<std::string, std::string> tree;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir)) {
      const std::string name = GenericUtf8(e.path().lexically_relative(dir));
      tree[name] = e.is_directory() ? std::string("/") : ReadWholeFile(e.path());
    }
    return tree;
  }

  fs::path FRoot;
};

// A folder name of this many bytes, of parts of 200 bytes.
std::string FolderOf(size_t bytes) {
  std::string name;
  if (bytes == 0) return name;
  while (name.size() < bytes) name += name.empty() || name.size() % 201 != 200 ? 'd' : '/';
  if (name.back() == '/') name.back() = 'd';
  return name;
}

// A name in this many folders, one letter each.
std::string Deep(size_t folders) {
  std::string name;
  for (size_t i = 0; i < folders; ++i) name += "a/";
  return name + "f";
}

// The longest names the system takes are written; one byte more (or one
// folder more) refuses the book, and nothing of it is written, neither the
// items before that name nor the temporary files. Counted in bytes of
// UTF-8, as POSIX counts them.
TEST_F(BookExtractTest, NamesAsLongAsTheSystemTakesAndNoLonger) {
  if (kSystemNameLimits.FromRoot) GTEST_SKIP() << "here a path is counted from its root: LengthProblem's matter";
  const fs::path out = FRoot / "out";
  // The temporary file beside the item counts, and the output folder's path.
  const size_t room = kSystemNameLimits.File - Utf8FromPath(out).size() - 1;
  const std::string e255(255, 'e');
  const struct {
    const char* what;
    std::string name;
    const char* says;  // nullptr: written
  } cases[] = {
      {"a file name of 255 bytes", e255, nullptr},
      {"a folder name of 255 bytes", e255 + "/p1.png", nullptr},
      {"a name of 255 bytes with a letter of two", std::string(127, 'e') + "\xC3\xA9" + std::string(126, 'e'),
       nullptr},
      {"a name in 500 nested folders", Deep(kMostFoldersDeep), nullptr},
      {"a path as long as the system takes", FolderOf(room - kPartialNameSize - 1) + "/" +
                                                 std::string(kPartialNameSize, 'f'), nullptr},
      {"a file name of 256 bytes", std::string(256, 'e'), "longer than the 255 bytes a name may have"},
      {"a folder name of 256 bytes", "pages/" + std::string(256, 'e') + "/p1.png", "longer than the 255 bytes"},
      {"a name of 256 bytes with a letter of two", std::string(128 * 2, 'e').replace(0, 2, "\xC3\xA9"),
       "longer than the 255 bytes"},
      {"a path longer than the system takes", FolderOf(room - kPartialNameSize - 1) + "/" +
                                                  std::string(kPartialNameSize + 1, 'f'), "path is longer"},
      {"a short name whose temporary file is too long", FolderOf(room - 2) + "/f", "path is longer"},
      {"a name of 60,000 bytes", FolderOf(60000), "path is longer"},
      {"a name in 501 nested folders", Deep(kMostFoldersDeep + 1), "deeper than the 500 nested folders"},
      {"a name of thousands of parts", Deep(30000), "deeper than the 500 nested folders"},
  };
  for (const auto& c : cases) {
    SetUp();
    fs::create_directories(out);
    WriteWholeFile(out / "before.txt", "there before");
    WriteWholeFile(FRoot / "long.exe", NamedBookBytes({{"ok.txt", "1"}, {c.name, "2"}, {"after.txt", "3"}}));
    const TPackRun run =
        RunPack({"extract", "--codepage", "65001", Utf8FromPath(FRoot / "long.exe"), Utf8FromPath(out)});
    if (!c.says) {
      EXPECT_EQ(run.code, 0) << c.what << ": " << run.err;
      EXPECT_EQ(ReadWholeFile(out / PathFromUtf8(c.name)), "2") << c.what;
      EXPECT_EQ(Tree(out).size(), 4 + static_cast<size_t>(std::count(c.name.begin(), c.name.end(), '/')))
          << c.what << ": the items, the folders they need and what was there";
      continue;
    }
    EXPECT_EQ(run.code, 1) << c.what;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << c.what << ": " << run.err.substr(0, 300);
    EXPECT_EQ(Tree(out), (std::map<std::string, std::string>{{"before.txt", "there before"}})) << c.what;
    // web checks each file it writes the same way.
    ASSERT_TRUE(ObstacleBelow(out, PathFromUtf8(c.name))) << c.what;
    EXPECT_NE(ObstacleBelow(out, PathFromUtf8(c.name))->find(c.says), std::string::npos) << c.what;
  }
}

}  // namespace
}  // namespace foliant::pack
