#pragma once
// What a name must be before extract writes a file under it, and what may
// not stand in its way on disk.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace foliant::pack {

// Whether names are held to the rules of Windows file names: only where the
// files are written by Windows. Elsewhere "aux.png" is an ordinary name.
#ifdef _WIN32
inline constexpr bool kWindowsFileNames = true;
#else
inline constexpr bool kWindowsFileNames = false;
#endif

// Why Windows cannot hold this "/"-separated relative UTF-8 name as
// written, or nothing when it can. A part is refused when it is a device
// name (CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM0-9, LPT0-9 and COM or LPT
// with a superscript digit, in any letter case, also with any extension and
// with blanks before it: "aux.png", "Con .txt"), when it ends in a dot or a
// blank, or when it holds a character Windows keeps out of file names
// (< > : " \ | ? * and the bytes below 0x20).
std::optional<std::string> WindowsNameProblem(std::string_view name);

// True when the path itself (not what it points to) is a symbolic link, or
// on Windows a junction or other name-surrogate reparse point.
bool IsLink(const std::filesystem::path& path);

// The first part of dir/relative, below dir, that exists and is a link;
// nothing when there is none. dir itself is the caller's choice and is not
// looked at.
std::optional<std::filesystem::path> LinkBelow(const std::filesystem::path& dir,
                                               const std::filesystem::path& relative);

// What already on disk keeps the file dir/relative from being written: a
// part below dir that exists but is no folder where a folder is needed, or a
// folder where the file goes. Says which, naming the part; nothing when the
// way is clear. Links are LinkBelow's matter; a file (a FIFO too) where the
// file goes is no obstacle: it is replaced.
std::optional<std::string> ObstacleBelow(const std::filesystem::path& dir, const std::filesystem::path& relative);

}  // namespace foliant::pack
