/*
 * Pins reading and writing of the window settings against literal documents. The reading test
 * covers decoded text, defaults for absent elements and the fall back to defaults for a broken
 * document. The writing cases compare whole documents byte for byte, then read each result back,
 * and the last test covers input that must raise.
 */
#include "tools/pack/builder/WindowSettings.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace foliant::pack::builder {
namespace {

// The comment holds an ExeCaption ahead of the real one, so a plain text search would hit the
// wrong place. Width and height are absent on purpose, to exercise the defaults.
constexpr const char* kAuthorsFile =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!-- <ExeCaption>in a comment</ExeCaption> -->\n"
    "<ExeConfig>\n"
    "  <ExeCaption>Old &amp; gold</ExeCaption>\n"
    "  <WindowOpenMode>2</WindowOpenMode>\n"
    "  <BookId>kept</BookId> <!-- the author's note -->\n"
    "</ExeConfig>\n";

TEST(WindowSettings, ReadsTheTextsAndTheDefaultsForMissingElements) {
  const TWindowSettings read = ReadWindowSettings(kAuthorsFile);
  EXPECT_EQ(read.Caption, "Old & gold");
  EXPECT_EQ(read.OpenMode, "2");
  EXPECT_EQ(read.Width, "800");
  EXPECT_EQ(read.Height, "600");
  EXPECT_EQ(ReadWindowSettings(""), TWindowSettings());
  // The unfinished end tag spoils the whole document: the caption "x" is not salvaged.
  EXPECT_EQ(ReadWindowSettings("<ExeConfig><ExeCaption>x</ExeConfig"), TWindowSettings()) << "not well-formed";
}

// Each case: the document, the settings written, the document expected.
TEST(WindowSettings, WritesOnlyTheChangedTextsAndKeepsTheRest) {
  // Height stays at the 600 it reads as, so no WindowOpenHeight element is expected, while the
  // changed width is added.
  TWindowSettings sized = ReadWindowSettings(kAuthorsFile);
  sized.Caption = "New <one>";
  sized.OpenMode = "1";
  sized.Width = "1024";
  struct Case {
    const char* what;
    std::string xml;
    TWindowSettings settings;
    std::string expected;
  };
  TWindowSettings named;
  // C3 A9 is the UTF-8 form of U+00E9, decimal 233, hence &#233; in the windows-1252 case.
  named.Caption = "Caf\xC3\xA9";
  const Case cases[] = {
      {"nothing changed", kAuthorsFile, ReadWindowSettings(kAuthorsFile), kAuthorsFile},
      {"texts replaced in place, a missing element added before the end tag, comments kept", kAuthorsFile, sized,
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
       "<!-- <ExeCaption>in a comment</ExeCaption> -->\n"
       "<ExeConfig>\n"
       "  <ExeCaption>New &lt;one&gt;</ExeCaption>\n"
       "  <WindowOpenMode>1</WindowOpenMode>\n"
       "  <BookId>kept</BookId> <!-- the author's note -->\n"
       "  <WindowOpenWidth>1024</WindowOpenWidth>\n"
       "</ExeConfig>\n"},
      {"an empty element and CR LF lines", "<ExeConfig>\r\n\t<ExeCaption/>\r\n</ExeConfig>", named,
       "<ExeConfig>\r\n\t<ExeCaption>Caf\xC3\xA9</ExeCaption>\r\n</ExeConfig>"},
      {"another encoding: a character reference", "<?xml version='1.0' encoding='windows-1252'?><ExeConfig/>", named,
       "<?xml version='1.0' encoding='windows-1252'?><ExeConfig>\n  <ExeCaption>Caf&#233;</ExeCaption>\n</ExeConfig>"},
      {"no file yet: every setting", "", named,
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ExeConfig>\n  <ExeCaption>Caf\xC3\xA9</ExeCaption>\n"
       "  <WindowOpenMode>2</WindowOpenMode>\n  <WindowOpenWidth>800</WindowOpenWidth>\n"
       "  <WindowOpenHeight>600</WindowOpenHeight>\n</ExeConfig>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string written = WriteWindowSettings(c.xml, c.settings);
    EXPECT_EQ(written, c.expected);
    EXPECT_EQ(ReadWindowSettings(written), c.settings);
  }
}

TEST(WindowSettings, RefusesWhatItCannotEditAsText) {
  TWindowSettings named;
  named.Caption = "x";
  // The explicit length of 6 keeps the zero bytes, at which a plain C string would end.
  EXPECT_THROW(WriteWindowSettings(std::string("\xFF\xFE<\0E\0", 6), named), std::runtime_error);
  EXPECT_THROW(WriteWindowSettings("<Other/>", named), std::runtime_error);
}

}  // namespace
}  // namespace foliant::pack::builder
