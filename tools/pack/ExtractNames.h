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

// The longest names the system writes, in its own units: bytes of UTF-8 on
// POSIX, UTF-16 units on Windows.
struct TNameLimits {
  bool Utf16;     // counted in UTF-16 units, else in bytes
  size_t Part;    // one name between separators
  size_t Folder;  // a folder's whole path
  size_t File;    // a file's whole path
  bool FromRoot;  // paths counted from the root (Windows), else as given
  size_t Depth;   // folders one name may lie in, below the folder written into
};
// std::filesystem::create_directories gives up on a path of a thousand
// folders that do not exist yet: a name may lie in half as many, which
// leaves room for the output folder's own.
inline constexpr size_t kMostFoldersDeep = 500;
#ifdef _WIN32
// Files are written without the "\\?\" form: a path must be shorter than
// MAX_PATH, a folder's short enough to leave room for an 8.3 name.
inline constexpr TNameLimits kSystemNameLimits{true, 255, 247, 259, true, kMostFoldersDeep};
#else
// NAME_MAX, and PATH_MAX less the NUL that ends the path.
inline constexpr TNameLimits kSystemNameLimits{false, 255, 4095, 4095, false, kMostFoldersDeep};
#endif

// Why a "/"-separated name (UTF-8, or a code page's bytes, where "/" is
// never part of a character) lies in more folders than the limits allow;
// nothing when it does not. It costs one look at each byte: a name can be
// refused before anything is made of its parts.
std::optional<std::string> DepthProblem(std::string_view name, const TNameLimits& limits = kSystemNameLimits);

// Why the file dir/relative cannot be written within these limits, the
// temporary file written beside it first (TReplacingFile) included: a part
// too long, the path of the file or of its folder, or too many folders.
// Nothing when it fits.
std::optional<std::string> LengthProblem(const std::filesystem::path& dir, const std::filesystem::path& relative,
                                         const TNameLimits& limits = kSystemNameLimits);

// What keeps the file dir/relative from being written: a name too long for
// the system (LengthProblem), or on disk a part below dir that exists but is
// no folder where a folder is needed, or a folder where the file goes. Says
// which, naming the part; nothing when the way is clear. Links are
// LinkBelow's matter; a file (a FIFO too) where the file goes is no
// obstacle: it is replaced.
std::optional<std::string> ObstacleBelow(const std::filesystem::path& dir, const std::filesystem::path& relative);

}  // namespace foliant::pack
