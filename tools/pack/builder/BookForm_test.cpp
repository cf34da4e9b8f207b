/*
 * Pins down what the form accepts, where its outputs go and when it writes to disk. The first two
 * tests work on paths without creating them; the last two fill a fresh scratch folder and remove
 * it at the end. The expected texts are pieces of the messages an author reads, so rewording a
 * message means changing it here too.
 */
#include "tools/pack/builder/BookForm.h"

#include <gtest/gtest.h>

#include "base/testing/FileContents.h"
#include "tools/pack/testing/PackRun.h"

namespace foliant::pack::builder {
namespace {

namespace fs = std::filesystem;
using foliant::testing::ReadWholeFile;
using foliant::testing::WriteWholeFile;

// Each case spoils one field of a good form; the problem names that field.
TEST(BookForm, SaysWhichFieldKeepsTheBookFromBeingMade) {
  // Width and height keep their defaults, so the empty list expected below also requires those
  // defaults to lie within the accepted sizes.
  TBookForm good;
  good.Folder = "/books/My.Book";
  good.Window.OpenMode = "1";
  good.Version = "1.2.3.4";
  EXPECT_EQ(FormProblems(good), std::vector<std::string>{});
  struct Case {
    const char* says;
    // A plain function pointer is enough, as the lambdas below capture nothing.
    void (*spoil)(TBookForm&);
  };
  const Case cases[] = {
      {"Choose the book's folder", [](TBookForm& f) { f.Folder.clear(); }},
      {"maximised (2) or full screen (3), not \"4\"", [](TBookForm& f) { f.Window.OpenMode = "4"; }},
      {"width is a number of pixels from 100 to 16384, not \"99\"", [](TBookForm& f) { f.Window.Width = "99"; }},
      {"height is a number of pixels from 100 to 16384, not \"6OO\"", [](TBookForm& f) { f.Window.Height = "6OO"; }},
      {"version is four numbers below 65536, as 1.0.0.0, not \"1.2\"", [](TBookForm& f) { f.Version = "1.2"; }},
      {"The icon /books/none.ico is not there", [](TBookForm& f) { f.Icon = "/books/none.ico"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    TBookForm form = good;
    c.spoil(form);
    const std::vector<std::string> problems = FormProblems(form);
    // One spoiled field must give one problem, not a chain of them. ASSERT ends the test here,
    // since problems[0] does not exist in an empty list.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find(c.says), std::string::npos) << problems[0];
  }
  TBookForm maximised = good;
  // With mode 2 neither "0" nor "x" may be reported as a size.
  maximised.Window = {"", "2", "0", "x"};
  EXPECT_EQ(FormProblems(maximised), std::vector<std::string>{}) << "the size counts only for a window of that size";
}

TEST(BookForm, TheBookAndItsWebEditionGoBesideTheFolder) {
  TBookForm form;
  // The dot in the folder's name must not be taken for an extension: both results keep the whole
  // of My.Book.
  form.Folder = fs::absolute("books") / "My.Book";
  EXPECT_EQ(FormBook(form), fs::absolute("books") / "My.Book.exe");
  EXPECT_EQ(FormWebFolder(form), fs::absolute("books") / "My.Book-web");
}

TEST(BookForm, ReadsTheFolderAndWritesItsFileOnlyWhenASettingChanged) {
  const fs::path root = pack::testing::FreshTestFolder("book-form-test");
  fs::create_directories(root / "bare");
  EXPECT_EQ(ReadBookForm(root / "bare").Window, TWindowSettings());
  SaveWindowSettings(ReadBookForm(root / "bare"));
  EXPECT_FALSE(fs::exists(root / "bare" / "ExeConfig.xml")) << "nothing changed, nothing written";

  // The blanks and the XML comment show that a save changes the caption's text alone; a writer
  // that rebuilt the file would lose them.
  const std::string file = "<ExeConfig> <ExeCaption>A</ExeCaption><!-- note --> </ExeConfig>";
  WriteWholeFile(root / "ExeConfig.xml", file);
  // The mixed case shows that the icon is found however its name is written, and that the form
  // keeps the name as it is on disk.
  WriteWholeFile(root / "Book.ICO", "icon");
  TBookForm form = ReadBookForm(root);
  EXPECT_EQ(form.Window.Caption, "A");
  EXPECT_EQ(fs::path(form.Icon).filename(), "Book.ICO");
  SaveWindowSettings(form);
  EXPECT_EQ(ReadWholeFile(root / "ExeConfig.xml"), file);
  form.Window.Caption = "B";
  SaveWindowSettings(form);
  EXPECT_EQ(ReadWholeFile(root / "ExeConfig.xml"), "<ExeConfig> <ExeCaption>B</ExeCaption><!-- note --> </ExeConfig>");
  fs::remove_all(root);
}

// The wrong folder dropped, empty or without the movie, is refused, named.
TEST(BookForm, AFolderWithoutTheMovieIsRefused) {
  const fs::path root = pack::testing::FreshTestFolder("book-form-check");
  fs::create_directories(root / "empty");
  const TFolderFindings empty = CheckFolder(root / "empty");
  EXPECT_TRUE(empty.Refused);
  ASSERT_FALSE(empty.Lines.empty());
  EXPECT_TRUE(empty.Lines[0].starts_with("error: ")) << empty.Lines[0];
  EXPECT_NE(empty.Lines[0].find("book.swf"), std::string::npos) << empty.Lines[0];
  // These bytes need not make a sound movie: other findings may appear, as long as none says that
  // book.swf is absent.
  WriteWholeFile(root / "book.swf", "FWS\x05movie");
  for (const std::string& line : CheckFolder(root).Lines)
    EXPECT_EQ(line.find("holds no book.swf"), std::string::npos) << line;
  fs::remove_all(root);
}

}  // namespace
}  // namespace foliant::pack::builder
