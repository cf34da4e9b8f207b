// Reading the book configuration through MSXML.
#include <windows.h>

#include <ole2.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/ExeConfigInfo.h"
#include "base/Errors.h"
#include "base/AnsiText.h"
#include "base/testing/FileContents.h"

namespace foliant::app {
namespace {

// COM is set up per thread and MSXML is a COM component, so this runs during static
// initialisation, before the first test reads a document.
const HRESULT ole = OleInitialize(nullptr);

// The arguments go in unescaped, so a case can pass markup, CDATA or a character reference as an
// element's content. Two tests below cut the XML declaration off by its length and depend on its
// exact text.
std::string Config(const std::string& caption, const std::string& mode, const std::string& width,
                   const std::string& height) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ExeConfig>\n  <ExeCaption>" + caption +
         "</ExeCaption>\n  <WindowOpenMode>" + mode + "</WindowOpenMode>\n  <WindowOpenWidth>" + width +
         "</WindowOpenWidth>\n  <WindowOpenHeight>" + height + "</WindowOpenHeight>\n</ExeConfig>\n";
}

// The record after a read, or none when the read raised.
std::optional<TExeConfigInfo> Read(const std::string& bytes) {
  TMemoryStream stream;
  // LoadFromStream has to go back to the first byte itself; reading on from here would find
  // nothing.
  stream.WriteBuffer(bytes.data(), bytes.size());  // left at its end, as payload streams are
  TExeConfigInfo info;
  // Only the program's own Exception counts as a refusal; anything else escapes and fails the
  // test. The partly filled record is dropped with it.
  try {
    info.LoadFromStream(&stream);
  } catch (const Exception&) {
    return std::nullopt;
  }
  return info;
}

struct TCase {
  const char* name;
  std::string xml;
  const char* caption;
  int mode, width, height;
};

TEST(ExeConfigInfo, ReadsTheFourElements) {
  // An integer text counts as a whole: "12px" gives the default 800, not 12, while "$3" and "0x10"
  // are read as hexadecimal, 3 and 16. Values are not checked for range, so width -5 and mode 4
  // come through as written. The fullwidth digit is U+FF11, above 0x7F, so the mode falls back to
  // 2.
  const TCase cases[] = {
      {"plain", Config("My Book", "1", "1024", "700"), "My Book", 1, 1024, 700},
      {"any order, other nodes around",
       "<?xml version=\"1.0\"?><!-- c --><?pi x?><ExeConfig a=\"1\"><Other/><WindowOpenHeight>5</WindowOpenHeight>"
       "<WindowOpenWidth>6</WindowOpenWidth><!-- c --><WindowOpenMode>3</WindowOpenMode>"
       "<ExeCaption x=\"y\">T</ExeCaption></ExeConfig>",
       "T", 3, 6, 5},
      {"empty and invalid integer texts take the defaults", Config("", "", "12px", " "), "", 2, 800, 600},
      {"integer-text forms", Config("x", "$3", " -5", "0x10"), "x", 3, -5, 16},
      {"empty elements", "<ExeConfig><ExeCaption/><WindowOpenMode/><WindowOpenWidth/><WindowOpenHeight/></ExeConfig>",
       "", 2, 800, 600},
      {"CDATA and entities",
       Config("<![CDATA[A <b> & C]]>", "1", "&#49;0", "20"), "A <b> & C", 1, 10, 20},
      {"the first element of a name counts",
       "<ExeConfig><ExeCaption>one</ExeCaption><ExeCaption>two</ExeCaption><WindowOpenMode>4</WindowOpenMode>"
       "<WindowOpenWidth>1</WindowOpenWidth><WindowOpenHeight>1</WindowOpenHeight></ExeConfig>",
       "one", 4, 1, 1},
      {"a fullwidth digit is not a digit", Config("x", "\xEF\xBC\x91", "1", "1"), "x", 2, 1, 1},
  };
  for (const auto& c : cases) {
    const auto info = Read(c.xml);
    // The fields are read through info below, so a refused document has to end the test here.
    ASSERT_TRUE(info.has_value()) << c.name;
    EXPECT_EQ(info->ExeCaption, c.caption) << c.name;
    EXPECT_EQ(info->WindowOpenMode, c.mode) << c.name;
    EXPECT_EQ(info->WindowOpenWidth, c.width) << c.name;
    EXPECT_EQ(info->WindowOpenHeight, c.height) << c.name;
  }
}

// The tags balance, so depth is the only thing unusual about the text: Nested(2) opens two
// elements and closes both.
std::string Nested(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "<a>";
  for (int i = 0; i < depth; ++i) text += "</a>";
  return text;
}

// Elements are looked up by exact name among the root's direct children, and each must hold one
// single text node. A missing number element therefore raises, whereas one that is present but
// empty takes its default.
TEST(ExeConfigInfo, FailsOnADocumentItCannotTrust) {
  const struct {
    const char* name;
    std::string xml;
  } cases[] = {
      {"not well-formed", "<ExeConfig><ExeCaption>x</ExeConfig>"},
      {"empty item", ""},
      {"root in other letter case", "<execonfig><ExeCaption>x</ExeCaption><WindowOpenMode>1</WindowOpenMode>"
                                    "<WindowOpenWidth>1</WindowOpenWidth><WindowOpenHeight>1</WindowOpenHeight>"
                                    "</execonfig>"},
      {"element name in other letter case",
       "<ExeConfig><ExeCaption>x</ExeCaption><WindowOpenMode>1</WindowOpenMode><WindowOpenWidth>1</WindowOpenWidth>"
       "<windowOpenHeight>1</windowOpenHeight></ExeConfig>"},
      {"height missing", "<ExeConfig><ExeCaption>x</ExeCaption><WindowOpenMode>1</WindowOpenMode>"
                         "<WindowOpenWidth>1</WindowOpenWidth></ExeConfig>"},
      {"element nested deeper", "<ExeConfig><Group><ExeCaption>x</ExeCaption></Group><WindowOpenMode>1</WindowOpenMode>"
                                "<WindowOpenWidth>1</WindowOpenWidth><WindowOpenHeight>1</WindowOpenHeight></ExeConfig>"},
      {"child element inside", Config("<b>x</b>", "1", "1", "1")},
      {"comment inside", Config("x", "<!-- one -->1", "1", "1")},
      {"text split by a comment", Config("a<!-- c -->b", "1", "1", "1")},
      {"text and CDATA", Config("a<![CDATA[b]]>", "1", "1", "1")},
      {"a comment holding --", Config("x", "1", "1", "1") + "<!-- see --help -->"},
      // A book is outside input: a document nested without end is refused,
      // never followed down to the end of the parser's stack.
      {"nested 100,000 deep", Config(Nested(100000), "1", "1", "1")},
  };
  // EXPECT rather than ASSERT, so one document wrongly accepted does not hide the cases after it.
  for (const auto& c : cases) EXPECT_FALSE(Read(c.xml).has_value()) << c.name;
}

// The file foliant-pack init writes (its template, captioned "My book"),
// read from the source tree through Wine's Z: drive: every field at the
// reader's own default.
TEST(ExeConfigInfo, ReadsWhatInitWritesAtItsDefaults) {
  const auto info = Read(foliant::testing::ReadWholeFile(std::string("Z:") + FOLIANT_INIT_CONFIG));
  ASSERT_TRUE(info.has_value());
  // A fresh record holds the in-class defaults 2, 800 and 600. LoadFromStream repeats these
  // numbers as its fallbacks, so a change to one belongs in the header, the reader and the
  // template together.
  const TExeConfigInfo defaults;
  EXPECT_EQ(info->ExeCaption, "My book");
  EXPECT_EQ(info->WindowOpenMode, defaults.WindowOpenMode);
  EXPECT_EQ(info->WindowOpenWidth, defaults.WindowOpenWidth);
  EXPECT_EQ(info->WindowOpenHeight, defaults.WindowOpenHeight);
  EXPECT_EQ(info->BookId, "");
}

TEST(ExeConfigInfo, NoStreamIsAnEmptyDocumentAndFails) {
  TExeConfigInfo info;
  // With no stream nothing is loaded, and it is the search for the root element that raises.
  EXPECT_THROW(info.LoadFromStream(nullptr), Exception);
}

TEST(ExeConfigInfo, EncodingComesFromTheByteOrderMarkOrTheDeclaration) {
  // Converted at run time because the byte for the accented letter depends on the machine's ANSI
  // code page.
  const std::string expected = WideToAnsi(L"Caf\u00e9");
  // Latin-1 by declaration.
  const std::string latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" +
                             Config("Caf\xE9", "1", "1", "1").substr(std::string("<?xml version=\"1.0\" "
                                                                                 "encoding=\"UTF-8\"?>")
                                                                         .size());
  // A lone E9 byte before a tag is malformed UTF-8, so this read succeeds only if the declared
  // encoding is followed.
  auto info = Read(latin1);
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->ExeCaption, expected);

  // UTF-8 without any declaration.
  info = Read("<ExeConfig><ExeCaption>Caf\xC3\xA9</ExeCaption><WindowOpenMode>1</WindowOpenMode><WindowOpenWidth>1"
              "</WindowOpenWidth><WindowOpenHeight>1</WindowOpenHeight></ExeConfig>");
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->ExeCaption, expected);

  // UTF-16 little-endian with its byte-order mark.
  const std::wstring wide = L"<?xml version=\"1.0\"?><ExeConfig><ExeCaption>Caf\u00e9</ExeCaption><WindowOpenMode>7"
                            L"</WindowOpenMode><WindowOpenWidth>1</WindowOpenWidth><WindowOpenHeight>1"
                            L"</WindowOpenHeight></ExeConfig>";
  std::string utf16 = "\xFF\xFE";
  for (wchar_t ch : wide) {
    // Low byte first, to match the mark: U+00E9 becomes E9 00. The declaration names no encoding,
    // so the mark alone tells the parser.
    utf16 += static_cast<char>(ch & 0xFF);
    utf16 += static_cast<char>(ch >> 8);
  }
  info = Read(utf16);
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->ExeCaption, expected);
  EXPECT_EQ(info->WindowOpenMode, 7);
}

TEST(ExeConfigInfo, CharactersTheCodePageLacksBecomeItsDefaultCharacter) {
  CPINFO cp{};
  ASSERT_TRUE(GetCPInfo(CP_ACP, &cp));
  if (cp.MaxCharSize > 1) GTEST_SKIP() << "a multi-byte ANSI code page holds the test's characters";
  // U+4E2D and U+0100 are in no single-byte code page; the latter has a
  // best-fit look-alike ("A") that must not be used.
  const auto info = Read(Config("a\xE4\xB8\xAD" "b\xC4\x80", "1", "1", "1"));
  ASSERT_TRUE(info.has_value());
  // One byte is enough, since code pages with longer characters were skipped above. Where the
  // default is a question mark, the caption reads "a?b?".
  const char d = static_cast<char>(cp.DefaultChar[0]);
  EXPECT_EQ(info->ExeCaption, std::string("a") + d + "b" + d);
}

// A document type declaration brings nothing in: an external entity is not
// fetched and an entity reference is no text, so the read fails either way.
TEST(ExeConfigInfo, EntitiesOfADocumentTypeDeclarationAreNeverText) {
  char temp[MAX_PATH];
  ASSERT_GT(GetTempPathA(MAX_PATH, temp), 0u);
  // The file really exists, so a parser that did fetch external entities would find text for the
  // caption and the read would succeed.
  const std::string secret = std::string(temp) + "execonfig-entity.txt";
  FILE* f = fopen(secret.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fputs("SECRET", f);
  fclose(f);
  std::string url = "file:///" + secret;
  for (char& c : url)
    if (c == '\\') c = '/';
  // 38 is the length of Config's declaration, which may stand only at the very start of a document
  // and so cannot follow the DOCTYPE. Changing Config's first line means changing this number.
  const std::string body = Config("&t;", "1", "1", "1").substr(38);  // without the XML declaration
  EXPECT_FALSE(Read("<!DOCTYPE ExeConfig [<!ENTITY t \"Inner\">]>" + body).has_value());
  EXPECT_FALSE(Read("<!DOCTYPE ExeConfig [<!ENTITY t SYSTEM \"" + url + "\">]>" + body).has_value());
  // Reached even when a check above fails, because those are EXPECTs.
  DeleteFileA(secret.c_str());
}

// TfrmMain::LoadConfig finds the payload item by this name and swallows every failure, so a
// changed name would show only as a window left as designed.
TEST(ExeConfigInfo, ConfigFileName) { EXPECT_EQ(TExeConfigInfo::ConfigFileName(), "ExeConfig.xml"); }

}  // namespace
}  // namespace foliant::app
