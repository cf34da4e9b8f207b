// The check where the tool writes from a folder (build, a dropped folder,
// web) and as a command of its own, on a folder and on the book made of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "base/Utf8Path.h"
#include "base/testing/FileContents.h"
#include "tools/pack/DropFolder.h"
#include "tools/pack/check/testing/ActionMovie.h"
#include "tools/pack/testing/PackRun.h"
#include "tools/pack/web/WebCommand.h"

namespace foliant::pack {
namespace {

namespace fs = std::filesystem;
using foliant::testing::WriteWholeFile;
using testing::RunPack;
using testing::TPackRun;

// The lines for Broken's configuration and for the name both movies ask
// for, the file named as given (its path in the folder, or a book's item).
std::string BrokenLine(const std::string& file) {
  return "error: " + file +
         ", line 2: the file is not well-formed XML: the end tag </ExeCaptio> closes <ExeCaption>, which needs "
         "</ExeCaption>; the player ignores all of it\n";
}
// Both movies ask for p1.png and p2.png, but only p1.png is written, so exactly this one warning
// is due for either folder.
std::string MissingName(const std::string& file) {
  return "warning: " + file +
         ": the movie asks for \"pages/p2.png\", which the book lacks; add the file, or ignore this if the text "
         "names no file\n";
}

// Sets up two book folders that differ only in their configuration, Broken with an error and Atlas
// without, so any difference in a command's behaviour comes from that error.
class CheckCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    FRoot = testing::FreshTestFolder("check-command");
    // Stands in as the player for builds, and later as a file that is no book.
    WriteWholeFile(FRoot / "player.exe", "MZ player image bytes");
    for (const char* book : {"Broken", "Atlas"}) {
      fs::create_directories(FRoot / book / "pages");
      WriteWholeFile(FRoot / book / "book.swf",
                     check::testing::Text(check::testing::Movie(
                         {check::testing::DoAction(check::testing::PushStrings({"pages/p1.png", "pages/p2.png"}))})));
      WriteWholeFile(FRoot / book / "pages" / "p1.png", "png");
    }
    // Open mode 2 keeps the sizes out of the check, so the configuration can add no further
    // findings.
    const std::string fields =
        "<WindowOpenMode>2</WindowOpenMode><WindowOpenWidth>800</WindowOpenWidth>"
        "<WindowOpenHeight>600</WindowOpenHeight></ExeConfig>";
    // The misspelt end tag is the only fault.
    WriteWholeFile(FRoot / "Broken" / "ExeConfig.xml", "<ExeConfig>\n<ExeCaption>Broken</ExeCaptio>" + fields);
    WriteWholeFile(FRoot / "Atlas" / "ExeConfig.xml", "<ExeConfig>\n<ExeCaption>Atlas</ExeCaption>" + fields);
  }
  void TearDown() override { fs::remove_all(FRoot); }

  std::string P(const std::string& name) const { return Utf8FromPath(FRoot / name); }
  std::string P(const std::string& folder, const std::string& name) const {
    return Utf8FromPath(FRoot / folder / name);
  }

  // The book goes beside its folder under the same name, "Atlas" giving "Atlas.exe", which is
  // where the tests look for it.
  TPackRun Build(const std::string& folder) {
    return RunPack({"build", "--no-web-reader", "--player", P("player.exe"), "-o", P(folder + ".exe"), P(folder)});
  }

  fs::path FRoot;
};

// Three ways of writing from a folder must stop at the same findings with exit code 1. The last
// two are called directly, not through RunPack, so their streams are gathered into the same
// TPackRun by hand.
TEST_F(CheckCommand, EveryCommandThatWritesFromAFolderRefusesItsErrorsWritingNothing) {
  const struct {
    const char* name;
    std::function<TPackRun()> run;
    fs::path written;
  } cases[] = {
      {"build", [&] { return Build("Broken"); }, FRoot / "Broken.exe"},
      {"a dropped folder",
       [&] {
         std::ostringstream out, err;
         const int code = BuildDroppedFolder(FRoot / "Broken", out, err, FRoot, {});
         return TPackRun{code, out.str(), err.str()};
       },
       FRoot / "Broken.exe"},
      {"web",
       [&] {
         std::ostringstream out, err;
         const int code = web::RunWebCommand({"web", P("Broken"), P("site")}, out, err);
         return TPackRun{code, out.str(), err.str()};
       },
       FRoot / "site"},
  };
  for (const auto& c : cases) {
    const TPackRun run = c.run();
    EXPECT_EQ(run.code, 1) << c.name;
    const std::string lines = BrokenLine(P("Broken", "ExeConfig.xml")) + MissingName(P("Broken", "book.swf"));
    // Only the start of the error output is compared, which leaves a command free to add words of
    // its own after the findings.
    EXPECT_EQ(run.err.substr(0, lines.size()), lines)
        << c.name << ": " << run.err;
    // The refusal must come before any output is created, so not even a partial book or site
    // folder may exist.
    EXPECT_FALSE(fs::exists(c.written)) << c.name;
  }
}

TEST_F(CheckCommand, WarningsStillBuild) {
  const TPackRun run = Build("Atlas");
  EXPECT_EQ(run.code, 0) << run.err;
  // The warning is the whole of the error output: a successful build adds nothing to it.
  EXPECT_EQ(run.err, MissingName(P("Atlas", "book.swf")));
  EXPECT_TRUE(fs::exists(FRoot / "Atlas.exe"));
}

TEST_F(CheckCommand, ChecksAFolderAndItsBookAlikeWritingNothing) {
  // An assertion, not an expectation, since the cases below need Atlas.exe to exist.
  ASSERT_EQ(Build("Atlas").code, 0);
  // Counted after the build, so the new book is included and any entry a check adds would change
  // the total.
  const auto before = std::distance(fs::recursive_directory_iterator(FRoot), fs::recursive_directory_iterator());
  // A folder's findings name files by their full path, while a book's name only the item, hence
  // the bare "book.swf" for Atlas.exe. Here the findings go to the standard output, followed by a
  // line of totals.
  const struct {
    const char* name;
    std::string target;
    int code;
    std::string out;
  } cases[] = {
      {"a folder with a warning", P("Atlas"), 0,
       MissingName(P("Atlas", "book.swf")) + P("Atlas") + ": 0 errors, 1 warning\n"},
      {"its book", P("Atlas.exe"), 0, MissingName("book.swf") + P("Atlas.exe") + ": 0 errors, 1 warning\n"},
      {"a folder with an error", P("Broken"), 1,
       BrokenLine(P("Broken", "ExeConfig.xml")) + MissingName(P("Broken", "book.swf")) + P("Broken") +
           ": 1 error, 1 warning\n"},
  };
  for (const auto& c : cases) {
    const TPackRun run = RunPack({"check", c.target});
    EXPECT_EQ(run.code, c.code) << c.name;
    EXPECT_EQ(run.out, c.out) << c.name;
  }
  // A file that is no book: the reader's own words, as one error.
  const TPackRun noBook = RunPack({"check", P("player.exe")});
  EXPECT_EQ(noBook.code, 1);
  // CheckBook names the file by its last path part alone, while the totals line repeats the target
  // as given. The reader's message between them is not pinned.
  EXPECT_TRUE(noBook.out.starts_with("error: player.exe: ")) << noBook.out;
  EXPECT_TRUE(noBook.out.ends_with("\n" + P("player.exe") + ": 1 error, 0 warnings\n")) << noBook.out;
  EXPECT_EQ(std::distance(fs::recursive_directory_iterator(FRoot), fs::recursive_directory_iterator()), before);
  // The 23 characters are just the length of the expected opening, so the rest of the help may
  // change freely.
  EXPECT_EQ(RunPack({"check", "--help"}).out.substr(0, 23), "usage: foliant-pack che");
}

}  // namespace
}  // namespace foliant::pack
