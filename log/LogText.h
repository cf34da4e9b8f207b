#pragma once
// The text rules of the command line and the debug log, without the system:
// splitting a command line, reading the log switches, the time stamp, and
// the log file's lines.

#include <string>
#include <string_view>
#include <vector>

namespace foliant::log {

// Arguments as the program sees them: runs of characters above the blank;
// double quotes group blanks into an argument and are removed.
std::vector<std::string> SplitCommandLine(std::string_view CommandLine);

struct TLogSwitches {
  bool DebugMode = false;
  std::string LogFileName;
};

// "-D..." switches the log on; "-F<name>" names the file, the last one
// winning. Letter case of the switch does not matter; all else is ignored.
TLogSwitches ParseLogSwitches(const std::vector<std::string>& Arguments);

// "yyyy-mm-dd hh:mm:ss" with Separator between the time fields.
std::string FormatLogTimeStamp(int Year, int Month, int Day, int Hour, int Minute, int Second, char Separator);

// Lines ended by CR LF, CR or LF; a last line without an end counts.
std::vector<std::string> SplitLines(std::string_view Text);

// Every line followed by CR LF.
std::string JoinLines(const std::vector<std::string>& Lines);

// Text from outside (a name a movie asks for) made fit for one log line:
// CR, LF and tab become \r, \n and \t, every other byte below 0x20 and
// 0x7F becomes \x and two upper-case hex digits. All other bytes, the
// backslashes of paths included, stay as they are.
std::string EscapeControlCharacters(std::string_view Text);

}  // namespace foliant::log
