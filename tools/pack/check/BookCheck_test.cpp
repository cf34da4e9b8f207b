// What the check finds in book folders as authors make them, line for line.
#include "tools/pack/check/BookCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "base/Utf8Path.h"
#include "base/testing/FileContents.h"
#include "tools/pack/check/testing/ActionMovie.h"
#include "tools/pack/testing/PackRun.h"

namespace foliant::pack {
namespace {

namespace fs = std::filesystem;
using namespace check::testing;
using Lines = std::vector<std::string>;

const std::string kConfig =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<ExeConfig>\n"
    "  <ExeCaption>Atlas</ExeCaption>\n"
    "  <WindowOpenMode>1</WindowOpenMode>\n"
    "  <WindowOpenWidth>800</WindowOpenWidth>\n"
    "  <WindowOpenHeight>600</WindowOpenHeight>\n"
    "</ExeConfig>\n";

// The configuration with one line (1-based) replaced.
std::string ConfigWithLine(int line, const std::string& text) {
  std::string config = kConfig;
  size_t at = 0;
  for (int i = 1; i < line; ++i) at = config.find('\n', at) + 1;
  // The line feed itself stays, so an empty text leaves a blank line and later lines keep their
  // numbers, while a text with a line feed in it moves them down by one.
  config.replace(at, config.find('\n', at) - at, text);
  return config;
}

// The movie asks for one name, pages/p1.png. Cases about something else therefore carry that file,
// or a warning about the missing name would join their expected lines.
const std::string kMovie = Text(Movie({DoAction(PushStrings({"pages/p1.png"}))}));

// No file name follows "error: " because the finding is about the folder, so its File is empty.
const char kNoMovie[] = "error: there is no book.swf, the movie the book plays: the book's folder holds it at its top";
const char kNoConfig[] =
    "warning: there is no ExeConfig.xml: the book opens captioned \"Foliant\", at the player's own size; "
    "\"foliant-pack init FOLDER\" writes one to fill in";

// Gives each test a fresh folder on disk, in which every table case builds a book folder of its
// own.
class BookCheck : public ::testing::Test {
 protected:
  void SetUp() override { FRoot = testing::FreshTestFolder("check"); }
  void TearDown() override { fs::remove_all(FRoot); }

  // A folder of these files (a name ending in "/" is an empty folder).
  fs::path Folder(const std::string& name, const std::map<std::string, std::string>& files) {
    const fs::path folder = FRoot / name;
    fs::create_directories(folder);
    for (const auto& [file, content] : files) {
      // Such a key makes only the folder; its content is ignored.
      if (file.ends_with("/")) {
        fs::create_directories(folder / PathFromUtf8(file));
        continue;
      }
      // Making the parents first lets a key such as "Atlas/pages/p1.png" stand alone, without
      // entries for its folders.
      fs::create_directories((folder / PathFromUtf8(file)).parent_path());
      foliant::testing::WriteWholeFile(folder / PathFromUtf8(file), content);
    }
    return folder;
  }

  // Uses the form of FindingLine that takes no folder, so the expected lines are free of the
  // temporary path.
  static Lines LinesOf(const std::vector<TCheckFinding>& findings) {
    Lines lines;
    for (const TCheckFinding& f : findings) lines.push_back(FindingLine(f));
    return lines;
  }

  fs::path FRoot;
};

TEST_F(BookCheck, FindsWhatAuthorsGetWrong) {
  const struct {
    const char* name;
    std::map<std::string, std::string> files;
    Lines findings;
  } cases[] = {
      {"clean", {{"book.swf", kMovie}, {"ExeConfig.xml", kConfig}, {"pages/p1.png", "png"}}, {}},
      {"empty", {}, {kNoMovie, kNoConfig}},
      {"no movie", {{"ExeConfig.xml", kConfig}, {"pages/p1.png", "png"}}, {kNoMovie}},
      {"a movie that is none",
       {{"book.swf", "<html>a page</html>"}, {"ExeConfig.xml", kConfig}},
       {"error: book.swf: this is no movie (a movie begins with FWS, CWS or ZWS); export the book's movie as "
        "book.swf again"}},
      {"an end tag that closes another element",
       {{"book.swf", kMovie}, {"ExeConfig.xml", ConfigWithLine(4, "  <WindowOpenMode>1</WindowOpenMod>")},
        {"pages/p1.png", "png"}},
       {"error: ExeConfig.xml, line 4: the file is not well-formed XML: the end tag </WindowOpenMod> closes "
        "<WindowOpenMode>, which needs </WindowOpenMode>; the player ignores all of it"}},
      {"a bare ampersand",
       {{"book.swf", kMovie}, {"ExeConfig.xml", ConfigWithLine(3, "  <ExeCaption>Tom & Jerry</ExeCaption>")},
        {"pages/p1.png", "png"}},
       {"error: ExeConfig.xml, line 3: the file is not well-formed XML: a \"&\" that begins no character reference; "
        "write \"&amp;\" for the character &; the player ignores all of it"}},
      {"a tag left open",
       {{"book.swf", kMovie}, {"ExeConfig.xml", ConfigWithLine(5, "  <WindowOpenWidth 800</WindowOpenWidth>")},
        {"pages/p1.png", "png"}},
       {"error: ExeConfig.xml, line 5: the file is not well-formed XML (expected =), so the player ignores all of it; "
        "mend it, or start anew from what \"foliant-pack init\" writes"}},
      {"cut short after a reference (the parser moves the text after one)",
       {{"book.swf", kMovie},
        {"ExeConfig.xml", kConfig.substr(0, kConfig.find("Atlas")) + "Tom &amp; Jerry &lt;\n\n"},
        {"pages/p1.png", "png"}},
       {"error: ExeConfig.xml, line 5: the file is not well-formed XML (unexpected end of data), so the player "
        "ignores all of it; mend it, or start anew from what \"foliant-pack init\" writes"}},
      {"an open mode out of range, an old one in a comment before it",
       {{"book.swf", kMovie},
        {"ExeConfig.xml", ConfigWithLine(4, "  <!-- <WindowOpenMode>2</WindowOpenMode> -->\n  <WindowOpenMode>4</WindowOpenMode>")},
        {"pages/p1.png", "png"}},
       {"error: ExeConfig.xml, line 5: <WindowOpenMode> is \"4\", where the player needs 1 (the given size), 2 "
        "(maximised) or 3 (full screen) (a whole number from 1 to 3)"}},
      {"an open mode out of range",
       {{"book.swf", kMovie}, {"ExeConfig.xml", ConfigWithLine(4, "  <WindowOpenMode>4</WindowOpenMode>")},
        {"pages/p1.png", "png"}},
       {"error: ExeConfig.xml, line 4: <WindowOpenMode> is \"4\", where the player needs 1 (the given size), 2 "
        "(maximised) or 3 (full screen) (a whole number from 1 to 3)"}},
      {"sizes out of range",
       {{"book.swf", kMovie},
        {"ExeConfig.xml", ConfigWithLine(6, "  <WindowOpenHeight>600px</WindowOpenHeight>")
                              .replace(kConfig.find("800"), 3, "99")},
        {"pages/p1.png", "png"}},
       {"error: ExeConfig.xml, line 5: <WindowOpenWidth> is \"99\", where the player needs a width in pixels (a whole "
        "number from 100 to 16384)",
        "error: ExeConfig.xml, line 6: <WindowOpenHeight> is \"600px\", where the player needs a height in pixels (a "
        "whole number from 100 to 16384)"}},
      {"a missing field",
       {{"book.swf", kMovie}, {"ExeConfig.xml", ConfigWithLine(4, "")}, {"pages/p1.png", "png"}},
       {"warning: ExeConfig.xml: <WindowOpenMode> is missing, and without it the player ignores the whole file (the "
        "caption, the window); add it"}},
      {"nested one level too deep",
       {{"Atlas/book.swf", kMovie}, {"Atlas/ExeConfig.xml", kConfig}, {"Atlas/pages/p1.png", "png"},
        {"desktop.ini", "[.ShellClassInfo]"}},
       {kNoMovie, kNoConfig,
        "warning: the folder holds only the folder \"Atlas\", which holds book.swf: that folder is the book's folder; "
        "give \"Atlas\" instead"}},
      {"names the movie asks for that the folder lacks",
       {{"book.swf", Text(Movie({DoAction(ConstantPool({"Pages/P1.png", "pages/p2.png", "sound.mp3?v=2", "steel.swf",
                                                        "http://example.com/a.png", "./pages/p1.png", "loadMovie",
                                                        "p2.png"}))}))},
        {"ExeConfig.xml", kConfig},
        {"pages/p1.png", "png"}},
       {"warning: book.swf: the movie asks for \"pages/p2.png\", which the book lacks; add the file, or ignore this if "
        "the text names no file",
        "warning: book.swf: the movie asks for \"sound.mp3\", which the book lacks; add the file, or ignore this if "
        "the text names no file",
        "warning: book.swf: the movie asks for \"p2.png\", which the book lacks; add the file, or ignore this if the "
        "text names no file"}},
      {"names with upper-case or unknown extensions",
       {{"book.swf", Text(Movie({DoAbc({"PIC.PNG", "Main"})}, 9))},
        {"ExeConfig.xml", kConfig},
        {"PIC.PNG", "png"},
        {"notes.doc", "doc"}},
       {"warning: book.swf: the movie asks for \"PIC.PNG\", but the player serves only lower-case extensions: name "
        "it with \".png\", in the movie and in the folder alike",
        "warning: PIC.PNG: the book carries this file, but the player serves only lower-case extensions: name it "
        "with \".png\", in the movie and in the folder alike",
        "warning: notes.doc: the book carries this file, but the player serves no name without one of its "
        "extensions (.swf .flv .xml .jpg .gif .zip .bin .png .mp3 .ogg .txt .adf)"}},
  };
  for (const auto& c : cases) {
    const fs::path folder = Folder(c.name, c.files);
    // The overload without a code page is used, so names are compared in the default one.
    const std::vector<TCheckFinding> findings = CheckBookFolder(folder);
    // Compares the whole list, so an extra finding or a changed order fails as surely as a missing
    // one.
    EXPECT_EQ(LinesOf(findings), c.findings) << c.name;
    // Errors come first, so the first expected line alone tells whether there are any: true for
    // the nested folder, whose list opens with the missing movie, and false for the missing field,
    // which gives only a warning.
    EXPECT_EQ(HasErrors(findings), !c.findings.empty() && c.findings[0].starts_with("error")) << c.name;
  }
}

}  // namespace
}  // namespace foliant::pack
