#include "tools/pack/FileStreams.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <functional>

#include "base/ReadOnlyFile.h"
#include "base/testing/FileContents.h"
#include "tools/pack/testing/PackRun.h"

namespace foliant::pack {
namespace {

namespace fs = std::filesystem;
using foliant::testing::ReadWholeFile;
using foliant::testing::WriteWholeFile;

class FileStreamsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FRoot = testing::FreshTestFolder("filestreams");
    WriteWholeFile(FRoot / "victim.txt", "victim");
  }
  void TearDown() override { fs::remove_all(FRoot); }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(FRoot)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path FRoot;
};

TEST_F(FileStreamsTest, CreatesAndWritesANewFile) {
  TFileWriteStream out(FRoot / "new.bin");
  out.WriteBuffer("abc", 3);
  out.Close();
  EXPECT_EQ(ReadWholeFile(FRoot / "new.bin"), "abc");
}

// Whatever already has the name is left as it is: no truncation, no
// writing through a link, no waiting on a FIFO.
TEST_F(FileStreamsTest, NeverOpensANameThatIsTaken) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> plant;
  };
  std::vector<Case> cases = {
      {"a file", [](const fs::path& at) { WriteWholeFile(at, "there before"); }},
      {"a folder", [](const fs::path& at) { fs::create_directory(at); }},
#ifndef _WIN32
      {"a link to a file", [this](const fs::path& at) { fs::create_symlink(FRoot / "victim.txt", at); }},
      {"a dangling link", [this](const fs::path& at) { fs::create_symlink(FRoot / "nowhere.txt", at); }},
      {"a FIFO", [](const fs::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }},
#endif
  };
  for (const Case& c : cases) {
    const fs::path at = FRoot / "taken";
    fs::remove_all(at);
    c.plant(at);
    EXPECT_EQ(TFileWriteStream::CreateNew(at), nullptr) << c.what;
    EXPECT_THROW(TFileWriteStream{at}, std::exception) << c.what;
    EXPECT_EQ(ReadWholeFile(FRoot / "victim.txt"), "victim") << c.what;
    if (fs::is_regular_file(fs::symlink_status(at))) {
      EXPECT_EQ(ReadWholeFile(at), "there before") << c.what;
    }
  }
}

TEST_F(FileStreamsTest, ReplacingFileAppearsOnlyWhenCommitted) {
  {
    TReplacingFile out(FRoot / "book.exe");
    out.Stream().WriteBuffer("half", 4);
    EXPECT_TRUE(fs::exists(out.PartialPath()));
    EXPECT_FALSE(fs::exists(FRoot / "book.exe"));
  }
  EXPECT_EQ(Names(), std::vector<std::string>{"victim.txt"}) << "an abandoned file is removed";

  {
    TReplacingFile out(FRoot / "book.exe");
    out.Stream().WriteBuffer("whole", 5);
    out.Commit();
  }
  EXPECT_EQ(ReadWholeFile(FRoot / "book.exe"), "whole");
  EXPECT_EQ((std::vector<std::string>{"book.exe", "victim.txt"}), Names());
}

// The file is written under a short hidden name of its own beside the
// target, so that a target whose name is as long as the system takes (255
// bytes on POSIX) is written as well as a short one.
TEST_F(FileStreamsTest, ReplacingFileWritesUnderAShortNameBesideTheTarget) {
#ifdef _WIN32
  const size_t lengths[] = {1, 100};  // the temporary folder's path is long already
#else
  const size_t lengths[] = {1, 100, 255};
#endif
  for (const size_t length : lengths) {
    const fs::path target = FRoot / std::string(length, 'n');
    TReplacingFile out(target);
    const std::string partial = out.PartialPath().filename().string();
    EXPECT_EQ(out.PartialPath().parent_path(), FRoot) << length;
    EXPECT_EQ(partial.size(), kPartialNameSize) << length;
    EXPECT_EQ(partial.front(), '.') << length;
    out.Stream().WriteBuffer("whole", 5);
    out.Commit();
    EXPECT_EQ(ReadWholeFile(target), "whole") << length;
    EXPECT_FALSE(fs::exists(FRoot / partial)) << length;
  }
}

// A book rebuilt while it is served: the server's open file does not stand
// in the way, goes on reading the old bytes, and once it is closed nothing
// of the old book is left beside the new one.
TEST_F(FileStreamsTest, ReplacingFileReplacesATargetHeldOpenForReading) {
  WriteWholeFile(FRoot / "book.exe", "the served book");
  std::unique_ptr<TReadOnlyFile> served = TReadOnlyFile::OpenPath(FRoot / "book.exe");
  ASSERT_TRUE(served);
  {
    TReplacingFile out(FRoot / "book.exe");
    out.Stream().WriteBuffer("rebuilt", 7);
    ASSERT_NO_THROW(out.Commit());
  }
  EXPECT_EQ(ReadWholeFile(FRoot / "book.exe"), "rebuilt");
  std::string old(15, '\0');
  EXPECT_EQ(served->ReadAt(0, old.data(), old.size()), old.size());
  EXPECT_EQ(old, "the served book");
  served.reset();
  EXPECT_EQ((std::vector<std::string>{"book.exe", "victim.txt"}), Names());
}

#ifndef _WIN32
// The target's name gets the new file; a link or a second name of another
// file that stood there is replaced, and what it pointed to keeps its bytes.
TEST_F(FileStreamsTest, ReplacingFileReplacesLinksInsteadOfWritingThroughThem) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> plant;
  };
  const Case cases[] = {
      {"symbolic link", [this](const fs::path& at) { fs::create_symlink(FRoot / "victim.txt", at); }},
      {"hard link", [this](const fs::path& at) { fs::create_hard_link(FRoot / "victim.txt", at); }},
  };
  for (const Case& c : cases) {
    const fs::path target = FRoot / "out.exe";
    fs::remove(target);
    c.plant(target);
    TReplacingFile out(target);
    out.Stream().WriteBuffer("book", 4);
    out.Commit();
    EXPECT_EQ(ReadWholeFile(FRoot / "victim.txt"), "victim") << c.what;
    EXPECT_EQ(ReadWholeFile(target), "book") << c.what;
    EXPECT_FALSE(fs::is_symlink(target)) << c.what;
  }
}

TEST_F(FileStreamsTest, ReplacingFileCommitKeepsPermissionsAsked) {
  TReplacingFile out(FRoot / "run.exe");
  out.Stream().WriteBuffer("x", 1);
  out.Commit(fs::perms::owner_exec);
  EXPECT_NE(fs::status(FRoot / "run.exe").permissions() & fs::perms::owner_exec, fs::perms::none);
}
#endif

}  // namespace
}  // namespace foliant::pack
