/*
 * Turns command lines, log switches, times and log text into strings and lists, with no state and
 * no system calls. At startup text flows from SplitCommandLine to ParseLogSwitches, which takes
 * its arguments with the quotes already gone. For the log file, SplitLines and JoinLines work as a
 * pair: any line end is read, one kind is written.
 */
#include "log/LogText.h"

#include <cstdio>

namespace foliant::log {

namespace {
// Without the cast, bytes from 0x80 up would be negative where char is signed and would count as
// blanks, cutting names with accented letters.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view CommandLine) {
  std::vector<std::string> args;
  size_t i = 0;
  const size_t n = CommandLine.size();
  for (;;) {
    while (i < n && IsBlank(CommandLine[i])) ++i;
    if (i >= n) break;
    std::string arg;
    bool quoted = false;
    while (i < n && (quoted || !IsBlank(CommandLine[i]))) {
      // A quote only toggles the state and may stand inside an argument: -F"a b" gives -Fa b. An
      // empty pair gives an empty argument, and an unclosed quote runs to the end.
      if (CommandLine[i] == '"')
        quoted = !quoted;
      else
        arg += CommandLine[i];
      ++i;
    }
    args.push_back(std::move(arg));
  }
  return args;
}

TLogSwitches ParseLogSwitches(const std::vector<std::string>& Arguments) {
  TLogSwitches switches;
  for (const std::string& arg : Arguments) {
    if (arg.size() < 2 || arg[0] != '-') continue;
    // The size check above makes arg[1] and substr(2) valid; a bare -F yields an empty name and so
    // clears an earlier one.
    const char letter = AsciiUpper(arg[1]);
    if (letter == 'D')
      switches.DebugMode = true;
    else if (letter == 'F')
      switches.LogFileName = arg.substr(2);
  }
  return switches;
}

std::string FormatLogTimeStamp(int Year, int Month, int Day, int Hour, int Minute, int Second, char Separator) {
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d%c%02d%c%02d", Year, Month, Day, Hour, Separator, Minute,
                Separator, Second);
  return text;
}

std::vector<std::string> SplitLines(std::string_view Text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] != '\r' && Text[i] != '\n') continue;
    lines.emplace_back(Text.substr(start, i - start));
    // CR LF is one end, so its LF is skipped; LF CR stays two ends with an empty line between.
    if (Text[i] == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // Text that closes with a line end adds no empty last line, so rewriting a log does not make it
  // grow.
  if (start < Text.size()) lines.emplace_back(Text.substr(start));
  return lines;
}

std::string JoinLines(const std::vector<std::string>& Lines) {
  size_t size = 0;
  for (const auto& line : Lines) size += line.size() + 2;
  std::string text;
  text.reserve(size);
  for (const auto& line : Lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

std::string EscapeControlCharacters(std::string_view Text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(Text.size());
  for (const char c : Text) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u != 0x7F) {
      out += c;
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      out += "\\x";
      // The high four bits come first: 0x1B gives 1 and then B.
      out += kHex[u >> 4];
      out += kHex[u & 0xF];
    }
  }
  return out;
}

}  // namespace foliant::log
