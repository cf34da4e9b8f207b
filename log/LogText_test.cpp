// Command-line splitting, the log switches, the time stamp and log lines.
#include <gtest/gtest.h>

#include "log/LogText.h"

namespace foliant::log {
namespace {

using Args = std::vector<std::string>;

// Quotes around the whole switch and quotes around the file name alone must give the same
// argument. The unclosed quote swallows the blank and the -D after it, so that switch is not seen
// as one.
TEST(SplitCommandLine, BlanksSeparateAndQuotesGroup) {
  const struct {
    const char* line;
    Args args;
  } cases[] = {
      {"", {}},
      {"book.exe", {"book.exe"}},
      {"  book.exe   -D\t-Fa.log ", {"book.exe", "-D", "-Fa.log"}},
      {"\"C:\\Books\\my book.exe\" -D", {"C:\\Books\\my book.exe", "-D"}},
      {"book.exe \"-FC:\\My Logs\\a.log\"", {"book.exe", "-FC:\\My Logs\\a.log"}},
      {"book.exe -F\"C:\\My Logs\\a.log\"", {"book.exe", "-FC:\\My Logs\\a.log"}},
      {"book.exe \"unclosed quote -D", {"book.exe", "unclosed quote -D"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.args) << c.line;
}

// The rest of -Debug-anything is ignored because only its second character counts. In the last
// case -x has an unknown letter, D and /D lack the dash, and a lone dash is too short, so the log
// stays off.
TEST(ParseLogSwitches, FirstTwoCharactersDecide) {
  const struct {
    Args args;
    bool debug;
    const char* file;
  } cases[] = {
      {{}, false, ""},
      {{"-D"}, true, ""},
      {{"-d"}, true, ""},
      {{"-Debug-anything"}, true, ""},
      {{"-fbook.log"}, false, "book.log"},
      {{"-D", "-Fa.log", "-Fb.log"}, true, "b.log"},  // the last -F wins
      {{"-Fa.log", "-F"}, false, ""},                 // which may leave it empty
      {{"-FC:\\logs\\book.log", "-x", "D", "/D", "-"}, false, "C:\\logs\\book.log"},
  };
  for (const auto& c : cases) {
    const TLogSwitches s = ParseLogSwitches(c.args);
    EXPECT_EQ(s.DebugMode, c.debug) << ::testing::PrintToString(c.args);
    EXPECT_EQ(s.LogFileName, c.file) << ::testing::PrintToString(c.args);
  }
}

// Small values show the padding, as 3 becomes 03; the second case shows that the separator leaves
// the dashes of the date alone.
TEST(FormatLogTimeStamp, FixedWidthFieldsWithTheGivenTimeSeparator) {
  EXPECT_EQ(FormatLogTimeStamp(2011, 3, 4, 21, 5, 7, ':'), "2011-03-04 21:05:07");
  EXPECT_EQ(FormatLogTimeStamp(2024, 12, 31, 0, 0, 9, '.'), "2024-12-31 00.00.09");
}

TEST(LogLines, AnyLineEndReadsAndCrLfIsWritten) {
  const struct {
    const char* text;
    // The expected lines tell an empty line in the text from the end of the text: two ends in a
    // row give an empty string, while a single end at the close gives nothing more.
    Args lines;
  } cases[] = {
      {"", {}},
      {"one", {"one"}},
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\ntwo\n", {"one", "two"}},
      {"one\rtwo", {"one", "two"}},
      {"one\n\ntwo\r\n\r\n", {"one", "", "two", ""}},
      {"one\n\rtwo", {"one", "", "two"}},  // LF then CR are two ends
  };
  for (const auto& c : cases) EXPECT_EQ(SplitLines(c.text), c.lines) << ::testing::PrintToString(c.text);
  // An empty line survives as a bare CR LF, and the last line gets its end too, so the next line
  // appended to a log starts on its own.
  EXPECT_EQ(JoinLines({"one", "", "two"}), "one\r\n\r\ntwo\r\n");
  EXPECT_EQ(JoinLines({}), "");
}

TEST(EscapeControlCharacters, NoNameCanBreakOrForgeALogLine) {
  const struct {
    // These are std::string rather than const char* because one case holds a null byte; its
    // explicit length of 15 keeps the text after that byte.
    std::string text, escaped;
  } cases[] = {
      {"c:\\book\\pages/p1.jpg", "c:\\book\\pages/p1.jpg"},  // backslashes of paths stay
      {"a\r\n2011-03-04 21:05:07: forged", "a\\r\\n2011-03-04 21:05:07: forged"},
      {"tab\there", "tab\\there"},
      {std::string("nul\0bell\a\x1B[2J\x1F\x7F", 15), "nul\\x00bell\\x07\\x1B[2J\\x1F\\x7F"},
      {"\xC4pfel \xFF ~", "\xC4pfel \xFF ~"},  // code page letters and the blank stay
  };
  for (const auto& c : cases) {
    const std::string escaped = EscapeControlCharacters(c.text);
    EXPECT_EQ(escaped, c.escaped) << ::testing::PrintToString(c.text);
    // Splitting the result again proves that no line end is left. Each text here must be
    // non-empty, since SplitLines gives no line at all for an empty one.
    EXPECT_EQ(SplitLines(escaped).size(), 1u) << ::testing::PrintToString(c.text);
  }
}

}  // namespace
}  // namespace foliant::log
