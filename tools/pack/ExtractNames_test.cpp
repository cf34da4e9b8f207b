// The names extract refuses to write, and the links it will not follow.
#include "tools/pack/ExtractNames.h"

#include <gtest/gtest.h>

#include <fstream>

#include "base/Utf8Path.h"
#include "tools/pack/testing/PackRun.h"

namespace foliant::pack {
namespace {

namespace fs = std::filesystem;

TEST(WindowsNameProblem, RefusesWhatWindowsCannotHoldAsWritten) {
  const struct {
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
      ASSERT_TRUE(problem) << c.name;
      EXPECT_NE(problem->find(c.says), std::string::npos) << c.name << ": " << *problem;
    }
  }
}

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
    std::error_code ec;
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
  EXPECT_EQ(LinkBelow(out, "pages/p1.png"), std::nullopt);
  EXPECT_EQ(LinkBelow(out, "new/deeper/p1.png"), std::nullopt);
  EXPECT_FALSE(IsLink(out / "pages"));

  if (!Link(FRoot / "elsewhere", out / "videos", true)) GTEST_SKIP() << "this system makes no links here";
  EXPECT_EQ(LinkBelow(out, "videos/a.flv"), out / "videos");
  ASSERT_TRUE(Link(FRoot / "elsewhere" / "p2.png", out / "pages" / "p2.png", false));  // points nowhere yet
  EXPECT_EQ(LinkBelow(out, "pages/p2.png"), out / "pages" / "p2.png");
  // The folder itself may be a link: the user chose it.
  ASSERT_TRUE(Link(out, FRoot / "chosen", true));
  EXPECT_EQ(LinkBelow(FRoot / "chosen", "pages/p1.png"), std::nullopt);
}

}  // namespace
}  // namespace foliant::pack
