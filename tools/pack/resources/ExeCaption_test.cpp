// The book's caption as its ExeConfig.xml gives it, in the encodings books
// are written in.
#include "tools/pack/resources/ExeCaption.h"

#include <gtest/gtest.h>

namespace foliant::pack::resources {
namespace {

std::string Utf16Le(const std::string& ascii) {
  std::string out("\xFF\xFE", 2);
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
      {"UTF-16", Utf16Le("<ExeConfig><ExeCaption>Wide</ExeCaption></ExeConfig>"), "Wide"},
      {"no caption", "<ExeConfig><WindowOpenMode>1</WindowOpenMode></ExeConfig>", std::nullopt},
      {"not XML", "<ExeConfig><ExeCaption>open", std::nullopt},
      {"other root", "<Other><ExeCaption>x</ExeCaption></Other>", std::nullopt},
      {"undeclared Latin-1", "<ExeConfig><ExeCaption>Caf\xE9</ExeCaption></ExeConfig>", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadExeCaption(c.xml), c.caption) << c.name;
}

}  // namespace
}  // namespace foliant::pack::resources
