// The debug log against real files: placement, rewriting, directory
// creation and every failure absorbed.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "log/Log4DP.h"
#include "base/AppPath.h"
#include "base/testing/FileContents.h"

namespace foliant::log {
namespace {

namespace fs = std::filesystem;
using testing::ReadWholeFile;
using testing::WriteWholeFile;

// Sets the two log variables for one test and puts them back afterwards.
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run at the same time out of each other's directory;
    // remove_all clears what an earlier process with the same id may have left.
    dir = fs::temp_directory_path() / ("ulog-" + std::to_string(GetCurrentProcessId()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    DebugMode = false;
    LogFileName.clear();
    fs::remove_all(dir);
  }
  void Use(const std::string& fileName, bool debug = true) {
    DebugMode = debug;
    LogFileName = fileName;
  }
  std::string In(const std::string& name) const { return (dir / name).string(); }

  fs::path dir;
};

// The time separators are matched by any character, because the stamp uses the one of the user's
// locale.
const std::regex kLine(R"(\d{4}-\d\d-\d\d \d\d.\d\d.\d\d: )");

TEST_F(LogTest, AppendsTimeStampedLinesEndedWithCrLf) {
  Use(In("book.log"));
  TLog4DP::Log("ConfigFileName:ExeConfig.xml");
  TLog4DP::Log("Loading book.swf...");
  const std::string text = testing::ReadWholeFile(In("book.log"));
  // The group and \1 require both separators of the first stamp to be the same character,
  // whichever the locale gives. As regex_match must cover the whole text, an extra line or a bare
  // LF would fail too.
  const std::regex whole(R"(\d{4}-\d\d-\d\d \d\d(.)\d\d\1\d\d: ConfigFileName:ExeConfig\.xml\r\n)"
                         R"(\d{4}-\d\d-\d\d \d\d.\d\d.\d\d: Loading book\.swf\.\.\.\r\n)");
  EXPECT_TRUE(std::regex_match(text, whole)) << text;
}

TEST_F(LogTest, NothingIsWrittenWhileTheLogIsOff) {
  Use(In("off.log"), false);
  TLog4DP::Log("x");
  EXPECT_FALSE(fs::exists(In("off.log")));
}

TEST_F(LogTest, WithoutAFileNameNothingIsWrittenAnywhere) {
  Use("");
  // With an empty name Log takes the executable's folder as its directory, so a stray file would
  // most likely appear there; comparing the number of entries shows that none did.
  const auto before = std::distance(fs::directory_iterator(ExtractFilePath(GetAppFileName())), {});
  TLog4DP::Log("x");
  const auto after = std::distance(fs::directory_iterator(ExtractFilePath(GetAppFileName())), {});
  EXPECT_EQ(before, after);
  EXPECT_EQ(LogFileName, "");
}

TEST_F(LogTest, ABareNameLandsBesideTheExecutableForGood) {
  const std::string name = "ulog-bare-" + std::to_string(GetCurrentProcessId()) + ".log";
  Use(name);
  TLog4DP::Log("one");
  const std::string placed = GetAppDirFile(name);
  // The first call has stored the full path in LogFileName, so the second call takes the name as
  // given and must still reach the same file.
  EXPECT_EQ(LogFileName, placed);
  TLog4DP::Log("two");
  const std::string text = testing::ReadWholeFile(placed);
  // This file lies outside the fixture's directory, so TearDown would leave it behind.
  fs::remove(placed);
  EXPECT_NE(text.find(": one\r\n"), std::string::npos);
  EXPECT_NE(text.find(": two\r\n"), std::string::npos);
}

TEST_F(LogTest, OldLinesComeBackWithCrLfAndAMessageLineBreakSplitsLater) {
  testing::WriteWholeFile(In("old.log"), "first\nsecond\rthird");
  Use(In("old.log"));
  TLog4DP::Log("with\nbreak");
  std::string text = testing::ReadWholeFile(In("old.log"));
  // The 22 characters are 7 for first, 8 for second and 7 for third, each with its CR LF; the time
  // stamp of the new line starts right after them.
  EXPECT_EQ(text.substr(0, 22), "first\r\nsecond\r\nthird\r\n");
  EXPECT_NE(text.find(": with\nbreak\r\n"), std::string::npos) << "written unchanged";
  // Log adds a message as one element, so its LF reaches the file untouched. Only this next call
  // reads it back, where SplitLines cuts at the LF and JoinLines writes CR LF.
  TLog4DP::Log("next");
  text = testing::ReadWholeFile(In("old.log"));
  EXPECT_NE(text.find(": with\r\nbreak\r\n"), std::string::npos) << "read back as two lines";
}

TEST_F(LogTest, MissingDirectoriesAreCreatedEvenWithBlanksInTheirNames) {
  // Two levels are missing here, so ForceDirectories has to make the parent before the folder
  // itself.
  const std::string file = In("My Logs\\deeper\\a.log");
  Use(file);
  TLog4DP::Log("x");
  EXPECT_TRUE(std::regex_search(testing::ReadWholeFile(file), kLine));
}

TEST_F(LogTest, ARelativeNameIsTakenFromTheCurrentDirectory) {
  char previous[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, previous);
  // If the change of directory fails, the test ends here with nothing to restore.
  ASSERT_TRUE(SetCurrentDirectoryA(dir.string().c_str()));
  fs::create_directories(dir / "logs");
  Use("logs\\book.log");
  TLog4DP::Log("existing folder");
  Use("new\\book.log");
  TLog4DP::Log("missing folder");
  // The old directory comes back before TearDown, since Windows does not remove a directory that
  // is some process's current one.
  SetCurrentDirectoryA(previous);
  EXPECT_EQ(LogFileName, "new\\book.log") << "a name with a folder part stays as given";
  EXPECT_NE(testing::ReadWholeFile(dir / "logs" / "book.log").find(": existing folder\r\n"), std::string::npos);
  EXPECT_NE(testing::ReadWholeFile(dir / "new" / "book.log").find(": missing folder\r\n"), std::string::npos);
}

TEST_F(LogTest, ALockedFileLosesTheLineAndKeepsItsContent) {
  testing::WriteWholeFile(In("locked.log"), "kept\r\n");
  // Share mode 0 refuses every other open, so neither the read nor the write inside Log can get at
  // the file, and nothing empties it.
  HANDLE held = CreateFileA(In("locked.log").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  Use(In("locked.log"));
  TLog4DP::Log("lost");  // must neither raise nor wait
  CloseHandle(held);
  EXPECT_EQ(testing::ReadWholeFile(In("locked.log")), "kept\r\n");
  // Once the handle is closed the same name works again: a lost line leaves no state behind that
  // would stop later ones.
  TLog4DP::Log("written");
  EXPECT_NE(testing::ReadWholeFile(In("locked.log")).find(": written\r\n"), std::string::npos);
}

TEST_F(LogTest, ADirectoryThatCannotBeMadeLosesTheLineQuietly) {
  const DWORD drives = GetLogicalDrives();
  char letter = 0;
  // The loop does not stop at the first hit, so it ends with the lowest free letter from E to Y:
  // with G and Q free it picks G. Bit 0 of the mask stands for drive A.
  for (char c = 'Y'; c > 'D'; --c)
    if (!(drives & (1u << (c - 'A')))) letter = c;
  ASSERT_NE(letter, 0);
  const std::string file = std::string(1, letter) + ":\\nowhere\\a.log";
  Use(file);
  TLog4DP::Log("lost");
  EXPECT_EQ(GetFileAttributesA(file.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(ForceDirectories, MakesEveryMissingLevelAndReportsFailure) {
  const fs::path base = fs::temp_directory_path() / ("force-" + std::to_string(GetCurrentProcessId()));
  fs::remove_all(base);
  // The base was just removed, so three levels are made in one call, and the closing backslash
  // must not count as a level of its own.
  EXPECT_TRUE(ForceDirectories((base / "a" / "b").string() + "\\"));
  EXPECT_TRUE(fs::is_directory(base / "a" / "b"));
  EXPECT_TRUE(ForceDirectories((base / "a").string()));
  testing::WriteWholeFile(base / "file", "x");
  // The false comes from the last level: for the file itself CreateDirectoryA reports
  // ERROR_ALREADY_EXISTS, which counts as success, but then sub cannot be made below it.
  EXPECT_FALSE(ForceDirectories((base / "file" / "sub").string())) << "a file stands in the way";
  fs::remove_all(base);
}

}  // namespace
}  // namespace foliant::log
