// init's ExeConfig.xml: every field at the player's default, clean by the
// check, captioned with the folder's name, never written over another.
#include "tools/pack/init/InitFolder.h"

#include <gtest/gtest.h>

#include "base/Utf8Path.h"
#include "base/testing/FileContents.h"
#include "tools/pack/check/ConfigCheck.h"
#include "tools/pack/resources/ExeCaption.h"
#include "tools/pack/testing/PackRun.h"

namespace foliant::pack {
namespace {

namespace fs = std::filesystem;
using foliant::testing::ReadWholeFile;
using foliant::testing::WriteWholeFile;

class InitFolderTest : public ::testing::Test {
 protected:
  void SetUp() override { FRoot = testing::FreshTestFolder("init"); }
  void TearDown() override { fs::remove_all(FRoot); }
  fs::path FRoot;
};

// The folder isn't made beforehand, so this run also covers init creating it. The ampersand in its
// name must be escaped on writing and come back plain when the caption is read.
TEST_F(InitFolderTest, WritesEveryFieldAtItsDefaultCleanByTheCheck) {
  const fs::path folder = FRoot / "Tom & Jerry";
  const testing::TPackRun run = testing::RunPack({"init", Utf8FromPath(folder)});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, "wrote " + Utf8FromPath(folder / "ExeConfig.xml") + "\n");
  const std::string config = ReadWholeFile(folder / "ExeConfig.xml");
  EXPECT_TRUE(check::CheckConfig(config).empty());
  EXPECT_EQ(resources::ReadExeCaption(config), "Tom & Jerry");
  const std::pair<const char*, const char*> defaults[] = {
      {"WindowOpenMode", "2"}, {"WindowOpenWidth", "800"}, {"WindowOpenHeight", "600"}};
  for (const auto& [field, value] : defaults) EXPECT_EQ(resources::ReadExeConfigText(config, field), value) << field;
  // The first mention of a field must come before its opening tag. With no earlier mention, the
  // bare name is found inside the tag itself, one past the bracket: a tag at 100 gives 101, and
  // 101 < 100 fails.
  for (std::string_view field : check::kConfigFields)
    EXPECT_LT(config.find(std::string(field)), config.find("<" + std::string(field) + ">"))
        << field << " is explained before it is given";
  EXPECT_NE(config.find("<BookId>"), std::string::npos);
}

// The second spelling matters on a case-sensitive file system, where creating ExeConfig.xml beside
// execonfig.XML would succeed; there only the comparison of lowered names can refuse.
TEST_F(InitFolderTest, NeverWritesOverAConfiguration) {
  for (const char* existing : {"ExeConfig.xml", "execonfig.XML"}) {
    const fs::path folder = FRoot / existing;
    fs::create_directories(folder);
    WriteWholeFile(folder / existing, "mine");
    const testing::TPackRun run = testing::RunPack({"init", Utf8FromPath(folder)});
    EXPECT_EQ(run.code, 1) << existing;
    EXPECT_NE(run.err.find("exists already"), std::string::npos) << run.err;
    EXPECT_EQ(ReadWholeFile(folder / existing), "mine") << existing;
    // One entry left means that no second configuration was created beside the author's, which the
    // unchanged contents alone wouldn't show.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << existing;
  }
}

}  // namespace
}  // namespace foliant::pack
