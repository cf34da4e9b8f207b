// ExeConfig.xml as the player's reader takes it (app/ExeConfigInfo, whose
// Windows test reads these documents): what it cannot use is found, what it
// reads passes.
#include "tools/pack/check/ConfigCheck.h"

#include <gtest/gtest.h>

namespace foliant::pack::check {
namespace {

// The values go in as they are, without escaping. That lets a case pass markup as a value, such as
// a child element or a comment, and leaves it to the caller to write an ampersand as an entity, as
// the "A &amp; B" case does.
std::string Config(const std::string& caption, const std::string& mode, const std::string& width,
                   const std::string& height) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ExeConfig>\n  <ExeCaption>" + caption +
         "</ExeCaption>\n  <WindowOpenMode>" + mode + "</WindowOpenMode>\n  <WindowOpenWidth>" + width +
         "</WindowOpenWidth>\n  <WindowOpenHeight>" + height + "</WindowOpenHeight>\n</ExeConfig>\n";
}

// Nested(2) gives two opening tags and then two closing ones, so the text is well-formed at any
// depth and the deep case tests depth alone. At 100,000 levels of seven bytes each it is 700,000
// bytes long, enough to strain a checker that recurses once per level.
std::string Nested(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "<a>";
  for (int i = 0; i < depth; ++i) text += "</a>";
  return text;
}

// A case is met by any finding, whatever its level or wording, so these rows don't pin whether a
// fault is an error or a warning. The numbers sit just outside the limits: mode 0 is one below
// kFirstOpenMode, and width 16385 is one above the 16384 that the passing cases accept.
TEST(ConfigCheck, FindsEveryDocumentThePlayerCannotUse) {
  const struct {
    const char* name;
    std::string xml;
  } cases[] = {
      {"not well-formed", "<ExeConfig><ExeCaption>x</ExeConfig>"},
      {"empty", ""},
      {"root in other letter case", "<execonfig><ExeCaption>x</ExeCaption><WindowOpenMode>1</WindowOpenMode>"
                                    "<WindowOpenWidth>100</WindowOpenWidth><WindowOpenHeight>100</WindowOpenHeight>"
                                    "</execonfig>"},
      {"element name in other letter case",
       "<ExeConfig><ExeCaption>x</ExeCaption><WindowOpenMode>1</WindowOpenMode><WindowOpenWidth>100</WindowOpenWidth>"
       "<windowOpenHeight>100</windowOpenHeight></ExeConfig>"},
      {"element nested deeper",
       "<ExeConfig><Group><ExeCaption>x</ExeCaption></Group><WindowOpenMode>2</WindowOpenMode>"
       "<WindowOpenWidth>100</WindowOpenWidth><WindowOpenHeight>100</WindowOpenHeight></ExeConfig>"},
      {"child element inside", Config("<b>x</b>", "2", "800", "600")},
      {"comment inside", Config("x", "<!-- one -->2", "800", "600")},
      {"text split by a comment", Config("a<!-- c -->b", "2", "800", "600")},
      {"nested 100,000 deep", Config(Nested(100000), "2", "800", "600")},
      {"a mode the player knows nothing of", Config("x", "0", "800", "600")},
      {"a fullwidth digit", Config("x", "\xEF\xBC\x91", "800", "600")},
      {"a size the page window refuses", Config("x", "1", "16385", "600")},
      {"a comment holding --", "<ExeConfig><!-- see --help --><ExeCaption>x</ExeCaption></ExeConfig>"},
      {"a version of two numbers", "<ExeConfig><ExeCaption>x</ExeCaption><ExeVersion>1.2</ExeVersion></ExeConfig>"},
  };
  for (const auto& c : cases) EXPECT_FALSE(CheckConfig(c.xml).empty()) << c.name;
}

// Warnings count here as well as errors, so each document has to carry all four fields, even if
// empty. Sizes are held to their range only in mode 1: "$2" reads as mode 2, which lets the width
// " -5" through, and mode 3 lets 5 and 6 through.
TEST(ConfigCheck, PassesWhatThePlayerReads) {
  const struct {
    const char* name;
    std::string xml;
  } cases[] = {
      {"any order, other nodes around",
       "<?xml version=\"1.0\"?><!-- c --><?pi x?><ExeConfig a=\"1\"><Other/><WindowOpenHeight>5</WindowOpenHeight>"
       "<WindowOpenWidth>6</WindowOpenWidth><!-- c --><WindowOpenMode>3</WindowOpenMode>"
       "<ExeCaption x=\"y\">T</ExeCaption></ExeConfig>"},
      {"empty elements: the defaults",
       "<ExeConfig><ExeCaption/><WindowOpenMode/><WindowOpenWidth/><WindowOpenHeight/></ExeConfig>"},
      {"integer-text forms, a size unused when maximised", Config("x", "$2", " -5", "0x10")},
      {"the smallest and largest sizes", Config("A &amp; B", "1", "100", "16384")},
      {"a version", "<ExeConfig><ExeCaption>x</ExeCaption><WindowOpenMode>2</WindowOpenMode><WindowOpenWidth/>"
                    "<WindowOpenHeight/><ExeVersion>2.5.0.65535</ExeVersion></ExeConfig>"},
  };
  for (const auto& c : cases) {
    // The findings are kept in a variable so that a failure can print the first one's text beside
    // the case's name.
    const std::vector<TCheckFinding> findings = CheckConfig(c.xml);
    EXPECT_TRUE(findings.empty()) << c.name << ": " << (findings.empty() ? "" : findings[0].Text);
  }
}

}  // namespace
}  // namespace foliant::pack::check
