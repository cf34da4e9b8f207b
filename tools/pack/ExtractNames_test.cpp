// The names extract refuses to write, and the links it will not follow.
#include "tools/pack/ExtractNames.h"

#include <gtest/gtest.h>

#include <fstream>

#include "base/Utf8Path.h"
#include "tools/pack/testing/PackRun.h"

namespace foliant::pack {
namespace {

namespace fs = std::filesystem;

// The accepted names are near misses: "console" only begins like a device, "com10" has two digits,
// "lpt" has none, and in "a.con" the device name comes after the dot.
TEST(WindowsNameProblem, RefusesWhatWindowsCannotHoldAsWritten) {
  const struct {
    // A fragment of the expected message, enough to tell which of the three rules refused the
    // name.
    const char* name;
    const char* says;  // nullptr: Windows holds it
  } cases[] = {
      {"pages/p1.png", nullptr},
      {"console.txt", nullptr},
      {"auxiliary/com10.png", nullptr},
      {"lpt.txt", nullptr},
      {"a.con", nullptr},
      {"CON", "device"},
      {"aux.png", "device"},
      {"pages/Aux.tar.gz", "device"},
      {"nul/p1.png", "device"},
      {"Con .txt", "device"},
      {"prn", "device"},
      {"COM1.swf", "device"},
      {"com0", "device"},
      {"LPT9.xml", "device"},
      {"lpt\xC2\xB9.txt", "device"},  // LPT with a superscript one
      {"conin$", "device"},
      {"CONOUT$.log", "device"},
      {"pages./p1.png", "dot or a blank"},
      {"p1.png.", "dot or a blank"},
      {"pages /p1.png", "dot or a blank"},
      {"p1.png ", "dot or a blank"},
      {"what?.png", "character"},
      {"a*b.png", "character"},
      {"say \"hi\".txt", "character"},
      {"a<b>.png", "character"},
      {"a|b.png", "character"},
      {"tab\there.png", "character"},
  };
  for (const auto& c : cases) {
    const auto problem = WindowsNameProblem(c.name);
    if (!c.says) {
      EXPECT_EQ(problem, std::nullopt) << c.name;
    } else {
      // ASSERT, because the next line reads the message out of the optional.
      ASSERT_TRUE(problem) << c.name;
      EXPECT_NE(problem->find(c.says), std::string::npos) << c.name << ": " << *problem;
    }
  }
}

// Parts and paths are measured as the system counts them (bytes of UTF-8,
// or UTF-16 units), the temporary file written beside each file included.
TEST(LengthProblem, RefusesWhatTheSystemCannotTake) {
  // The depth limit is 2047 rather than the system's 500, so that names of two thousand short
  // folders get past DepthProblem and reach the path checks.
  constexpr TNameLimits kPosix{false, 255, 4095, 4095, false, 2047};
  // FromRoot is off so that "out" counts as 3 units wherever the tests run, though the system's
  // own Windows limits count from the root.
  constexpr TNameLimits kWindows{true, 255, 247, 259, false, 2047};
  constexpr TNameLimits kShallow{false, 255, 4095, 4095, false, 3};
  const auto repeat = [](std::string_view text, size_t times) {
    std::string s;
    for (size_t i = 0; i < times; ++i) s += text;
    return s;
  };
  const std::string e = "\xC3\xA9";              // two bytes, one UTF-16 unit
  const std::string smile = "\xF0\x9F\x98\x80";  // four bytes, two UTF-16 units
  // Path cases include "out" and its separator. On POSIX, 2037 times "a/" gives a folder of 3 +
  // 4074 = 4077 bytes, and 1 + 17 more make exactly 4095. With 2045 times "a/" the file itself
  // would also end at 4095, so only the longer temporary name makes it fail. On Windows 3 + 1 +
  // 231 + 1 + 11 = 247 units pass the folder limit, yet the temporary file no longer fits in 259.
  const struct {
    const char* what;
    const TNameLimits& limits;
    std::string name;   // below "out"
    const char* says;   // nullptr: it fits
  } cases[] = {
      {"255 bytes", kPosix, std::string(255, 'x'), nullptr},
      {"256 bytes", kPosix, std::string(256, 'x'), "longer than the 255 bytes a name may have"},
      {"a folder of 256 bytes", kPosix, "a/" + std::string(256, 'x') + "/b", "longer than the 255 bytes"},
      {"256 bytes in letters of two", kPosix, repeat(e, 128), "longer than the 255 bytes"},
      {"255 letters of two, as units", kWindows, repeat(e, 255), nullptr},
      {"256 letters of two, as units", kWindows, repeat(e, 256), "longer than the 255 UTF-16 units"},
      {"128 pairs of units", kWindows, repeat(smile, 128), "longer than the 255 UTF-16 units"},
      {"127 pairs of units", kWindows, repeat(smile, 127), nullptr},
      {"a path of 4095 bytes", kPosix, repeat("a/", 2037) + std::string(17, 'f'), nullptr},
      {"a path of 4096 bytes", kPosix, repeat("a/", 2037) + std::string(18, 'f'), "its path is longer than the 4095"},
      {"a short name whose temporary file goes beyond", kPosix, repeat("a/", 2045) + "f", "its path is longer"},
      {"a folder of 4097 bytes", kPosix, repeat("a/", 2047) + "f", "its folder's path is longer than the 4095"},
      {"3 folders deep", kShallow, "a/b/c/f", nullptr},
      {"4 folders deep", kShallow, "a/b/c/d/f", "deeper than the 3 nested folders"},
      {"a folder of 247 units", kWindows, std::string(231, 'd') + "/" + std::string(11, 'd') + "/f",
       "its path is longer than the 259"},
      {"a folder of 248 units", kWindows, std::string(231, 'd') + "/" + std::string(12, 'd') + "/f",
       "its folder's path is longer than the 247"},
      {"a file of 259 units", kWindows, std::string(200, 'd') + "/" + std::string(54, 'f'), nullptr},
      {"a file of 260 units", kWindows, std::string(200, 'd') + "/" + std::string(55, 'f'),
       "its path is longer than the 259"},
  };
  for (const auto& c : cases) {
    // "out" need not exist: lengths are worked out from the text alone.
    const auto problem = LengthProblem("out", PathFromUtf8(c.name), c.limits);
    if (!c.says) {
      EXPECT_EQ(problem, std::nullopt) << c.what;
    } else {
      ASSERT_TRUE(problem) << c.what;
      // The message may quote a part of hundreds of bytes, so the failure output is cut short.
      EXPECT_NE(problem->find(c.says), std::string::npos) << c.what << ": " << problem->substr(0, 300);
    }
  }
}

// Gives each test an output folder with one real subfolder, and beside it a folder for links to
// point to.
class LinkBelowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FRoot = testing::FreshTestFolder("links");
    fs::create_directories(FRoot / "out" / "pages");
    fs::create_directories(FRoot / "elsewhere");
  }
  void TearDown() override { fs::remove_all(FRoot); }
  // False where the system lets nobody but an administrator make links.
  bool Link(const fs::path& target, const fs::path& link, bool directory) {
    // With the error code a refused link makes Link return false rather than throw, so a test can
    // skip itself.
    std::error_code ec;
    // Windows keeps links to folders and links to files apart, so the caller says which it wants,
    // even for a target that does not exist.
    if (directory)
      fs::create_directory_symlink(target, link, ec);
    else
      fs::create_symlink(target, link, ec);
    return !ec && IsLink(link);
  }
  fs::path FRoot;
};

TEST_F(LinkBelowTest, FindsTheFirstLinkOnTheWay) {
  const fs::path out = FRoot / "out";
  // No links exist yet. The first name stops at a missing file in a real folder, the second
  // already at the missing folder "new".
  EXPECT_EQ(LinkBelow(out, "pages/p1.png"), std::nullopt);
  EXPECT_EQ(LinkBelow(out, "new/deeper/p1.png"), std::nullopt);
  EXPECT_FALSE(IsLink(out / "pages"));

  // The checks above need no links and so run on every system; the skip leaves the test here.
  if (!Link(FRoot / "elsewhere", out / "videos", true)) GTEST_SKIP() << "this system makes no links here";
  // The answer is the link itself, not the file asked about below it.
  EXPECT_EQ(LinkBelow(out, "videos/a.flv"), out / "videos");
  ASSERT_TRUE(Link(FRoot / "elsewhere" / "p2.png", out / "pages" / "p2.png", false));  // points nowhere yet
  // Found although its target is missing, because LinkBelow asks IsLink before it asks whether the
  // part exists.
  EXPECT_EQ(LinkBelow(out, "pages/p2.png"), out / "pages" / "p2.png");
  // The folder itself may be a link: the user chose it.
  ASSERT_TRUE(Link(out, FRoot / "chosen", true));
  // The walk tests only what it appends to dir, and "pages" reached through the link is a real
  // folder.
  EXPECT_EQ(LinkBelow(FRoot / "chosen", "pages/p1.png"), std::nullopt);
}

}  // namespace
}  // namespace foliant::pack
