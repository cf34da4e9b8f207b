// The book's caption as its ExeConfig.xml gives it, in the encodings books
// are written in.
#include "tools/pack/resources/ExeCaption.h"

#include <gtest/gtest.h>

#include "tools/pack/resources/ResourceError.h"

namespace foliant::pack::resources {
namespace {

// Writes a little-endian byte-order mark and then each byte followed by a zero byte, so 'A'
// becomes 41 00. This holds for ASCII alone: the bytes of a UTF-8 sequence would each become a
// character of their own.
std::string Utf16Le(const std::string& ascii) {
  std::string out("\xFF\xFE", 2);
  // The braces make a string of the two characters c and NUL. Parentheses would choose the count
  // constructor and give 65 NULs for 'A'.
  for (char c : ascii) out += std::string{c, '\0'};
  return out;
}

TEST(ExeCaption, ReadsTheCaptionInEveryEncoding) {
  const struct {
    const char* name;
    std::string xml;
    std::optional<std::string> caption;
  } cases[] = {
      {"UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ExeConfig><ExeCaption>Die B\xC3\xBC" "cher</ExeCaption></ExeConfig>",
       "Die B\xC3\xBC" "cher"},
      {"byte-order mark", "\xEF\xBB\xBF<ExeConfig><ExeCaption>Mark</ExeCaption></ExeConfig>", "Mark"},
      {"entities and CDATA", "<ExeConfig><ExeCaption>A &amp; B</ExeCaption></ExeConfig>", "A & B"},
      {"CDATA", "<ExeConfig><ExeCaption><![CDATA[<C>]]></ExeCaption></ExeConfig>", "<C>"},
      {"windows-1252", "<?xml version=\"1.0\" encoding=\"windows-1252\"?><ExeConfig><ExeCaption>Caf\xE9</ExeCaption></ExeConfig>",
       "Caf\xC3\xA9"},
      {"windows-1252 with a character reference",
       "<?xml version=\"1.0\" encoding=\"windows-1252\"?><ExeConfig><ExeCaption>\xC0 la caf&#233;</ExeCaption></ExeConfig>",
       "\xC3\x80 la caf\xC3\xA9"},
      {"UTF-16", Utf16Le("<ExeConfig><ExeCaption>Wide</ExeCaption></ExeConfig>"), "Wide"},
      {"no caption", "<ExeConfig><WindowOpenMode>1</WindowOpenMode></ExeConfig>", std::nullopt},
      {"not XML", "<ExeConfig><ExeCaption>open", std::nullopt},
      {"other root", "<Other><ExeCaption>x</ExeCaption></Other>", std::nullopt},
      {"undeclared Latin-1", "<ExeConfig><ExeCaption>Caf\xE9</ExeCaption></ExeConfig>", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadExeCaption(c.xml), c.caption) << c.name;
}

std::string Repeated(const std::string& piece, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// The parser descends once per level of nesting: a document nested deeper
// than any ExeConfig.xml needs is refused before it is parsed, and markup
// that does not nest (comments, empty elements, quoted ">") does not count.
TEST(ExeCaption, RefusesDocumentsNestedDeeperThanABookNeeds) {
  const auto nested = [](size_t depth, const std::string& inside) {
    return "<ExeConfig>" + Repeated("<a>", depth - 1) + inside + Repeated("</a>", depth - 1) + "</ExeConfig>";
  };
  const std::string caption = "<ExeCaption>Deep</ExeCaption>";
  const struct {
    const char* name;
    std::string xml;
    bool refused;
    std::optional<std::string> caption;
  } cases[] = {
      {"100000 deep", nested(100000, ""), true, std::nullopt},
      {"100000 deep in UTF-16", Utf16Le(nested(100000, "")), true, std::nullopt},
      {"257 deep", nested(257, ""), true, std::nullopt},
      {"256 deep", nested(256, ""), false, std::nullopt},
      {"the caption at its place beside a deep branch", "<ExeConfig>" + caption + nested(255, "") + "</ExeConfig>",
       false, "Deep"},
      {"100000 empty elements side by side", "<ExeConfig>" + caption + Repeated("<a/>", 100000) + "</ExeConfig>",
       false, "Deep"},
      {"tags in a comment and in CDATA",
       "<ExeConfig>" + caption + "<!-- " + Repeated("<a>", 1000) + " --><b><![CDATA[" + Repeated("<a>", 1000) +
           "]]></b></ExeConfig>",
       false, "Deep"},
      {"'/>' and '>' inside quoted attributes do not end a tag",
       "<ExeConfig>" + caption + Repeated("<a x=\"/>\" y='>'>", 300) + Repeated("</a>", 300) + "</ExeConfig>",
       true, std::nullopt},
      {"tags between a '&' and a later ';'", "<ExeConfig>&" + nested(300, "") + ";</ExeConfig>", true, std::nullopt},
      {"a quote in an end tag ends nothing", "<ExeConfig></b '>" + nested(300, "") + "'></ExeConfig>", true,
       std::nullopt},
  };
  for (const auto& c : cases) {
    try {
      EXPECT_EQ(ReadExeCaption(c.xml), c.caption) << c.name;
      EXPECT_FALSE(c.refused) << c.name;
    } catch (const EResourceError& e) {
      EXPECT_TRUE(c.refused) << c.name << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find("ExeConfig.xml nests its elements more than 256 deep"), std::string::npos)
          << e.what();
    }
  }
}

}  // namespace
}  // namespace foliant::pack::resources
