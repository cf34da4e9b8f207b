/*
 * Judges a name before a file is written under it, by its text and by what lies on disk.
 * DepthProblem, LengthProblem and WindowsNameProblem read the text and return a message, or
 * nothing when the name passes. LinkBelow and ObstacleBelow walk from the output folder down the
 * name's parts and stop at the first that does not exist. ObstacleBelow runs LengthProblem before
 * its walk, and LengthProblem runs DepthProblem before it measures parts; WindowsNameProblem and
 * LinkBelow are separate questions for the caller to ask.
 */
#include "tools/pack/ExtractNames.h"

#include <algorithm>
#include <array>

#include "base/Utf8Path.h"
#include "tools/pack/FileStreams.h"

namespace foliant::pack {

namespace {

// Folds only A to Z, so bytes of UTF-8 beyond ASCII must match exactly and the locale has no say.
bool SameAsciiText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// "Aux.tar.gz" is cut to "Aux" and matches whole, while "console.txt" gives "console", which does
// not. For "com10" the text after the prefix is "10", neither one digit nor a superscript, so it
// is an ordinary name.
bool IsDeviceName(std::string_view part) {
  // Windows looks only at the text before the first dot, blanks at its end
  // dropped.
  std::string_view stem = part.substr(0, part.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  static constexpr std::array<std::string_view, 6> kNames = {"con", "prn", "aux", "nul", "conin$", "conout$"};
  for (std::string_view name : kNames)
    if (SameAsciiText(stem, name)) return true;
  if (stem.size() < 4) return false;
  const std::string_view prefix = stem.substr(0, 3);
  if (!SameAsciiText(prefix, "com") && !SameAsciiText(prefix, "lpt")) return false;
  const std::string_view digit = stem.substr(3);
  if (digit.size() == 1) return digit[0] >= '0' && digit[0] <= '9';
  // The superscripts one, two and three (U+00B9, U+00B2, U+00B3) in UTF-8.
  return digit == "\xC2\xB9" || digit == "\xC2\xB2" || digit == "\xC2\xB3";
}

// The length of UTF-8 text in the units the limits count.
size_t Units(std::string_view utf8, const TNameLimits& limits) {
  if (!limits.Utf16) return utf8.size();
  // The bytes C3 A9 count 1, as A9 only continues a character; F0 9F 98 80 counts 2, both at F0.
  size_t units = 0;
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) != 0x80) ++units;  // a character starts
    if (byte >= 0xF0) ++units;           // beyond the 16 bits: a surrogate pair
  }
  return units;
}

}  // namespace

std::optional<std::string> DepthProblem(std::string_view name, const TNameLimits& limits) {
  // Each "/" closes one folder, so "a/b/c/f" lies in 3 and passes a limit of 3.
  if (static_cast<size_t>(std::count(name.begin(), name.end(), '/')) <= limits.Depth) return std::nullopt;
  return "it lies deeper than the " + std::to_string(limits.Depth) + " nested folders a name may have";
}

std::optional<std::string> LengthProblem(const std::filesystem::path& dir, const std::filesystem::path& relative,
                                         const TNameLimits& limits) {
  const std::string name = GenericUtf8(relative);
  if (auto deep = DepthProblem(name, limits)) return deep;
  const std::string unit = limits.Utf16 ? " UTF-16 units" : " bytes";
  // Trailing separators go, since one is added for each join below; a lone "/" is kept.
  std::string folder = GenericUtf8(limits.FromRoot ? std::filesystem::absolute(dir) : dir);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  size_t folderUnits = Units(folder, limits);
  size_t leafUnits = 0;
  for (size_t start = 0;;) {
    const size_t end = name.find('/', start);
    const std::string_view part =
        std::string_view(name).substr(start, end == std::string::npos ? std::string::npos : end - start);
    const size_t units = Units(part, limits);
    if (units > limits.Part)
      return "\"" + std::string(part) + "\" is longer than the " + std::to_string(limits.Part) + unit +
             " a name may have";
    if (end == std::string::npos) {
      leafUnits = units;
      break;
    }
    // The separator is counted only when something precedes it: "out" with "a/f" gives 3 + 1 + 1 =
    // 5 for the folder, and an empty dir adds nothing. The last part never gets here; it is kept
    // apart as the leaf.
    folderUnits += (folderUnits ? 1 : 0) + units;
    start = end + 1;
  }
  if (folderUnits > limits.Folder)
    return "its folder's path is longer than the " + std::to_string(limits.Folder) + unit + " the system takes";
  // The file is written under a name of its own in its folder first.
  if (folderUnits + (folderUnits ? 1 : 0) + std::max(leafUnits, kPartialNameSize) > limits.File)
    return "its path is longer than the " + std::to_string(limits.File) + unit + " the system takes";
  return std::nullopt;
}

std::optional<std::string> WindowsNameProblem(std::string_view name) {
  size_t start = 0;
  // The bound takes in start == size, so an empty name or one ending in "/" yields an empty last
  // part, which none of the checks refuses.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view part = name.substr(start, end - start);
    const std::string quoted = "\"" + std::string(part) + "\"";
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and pass
    // for control characters.
    for (const char c : part)
      if (static_cast<unsigned char>(c) < 0x20 || std::string_view("<>:\"\\|?*").find(c) != std::string_view::npos)
        return quoted + " holds a character that Windows keeps out of file names";
    // This refuses the parts "." and ".." as well.
    if (!part.empty() && (part.back() == '.' || part.back() == ' '))
      return quoted + " ends in a dot or a blank, which Windows drops";
    if (IsDeviceName(part)) return quoted + " is the name of a device on Windows";
    start = end + 1;
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> LinkBelow(const std::filesystem::path& dir,
                                               const std::filesystem::path& relative) {
  std::filesystem::path at = dir;
  for (const std::filesystem::path& part : relative) {
    at /= part;
    // Asked before the existence check and of each part in turn, so the topmost link is the one
    // returned.
    if (IsLink(at)) return at;  // a link that points nowhere included
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(at, ec))) break;  // nothing further down exists yet
  }
  return std::nullopt;
}

std::optional<std::string> ObstacleBelow(const std::filesystem::path& dir, const std::filesystem::path& relative) {
  namespace fs = std::filesystem;
  // std::prev below needs at least one part.
  if (relative.empty()) return std::nullopt;
  if (auto tooLong = LengthProblem(dir, relative)) return tooLong;
  fs::path at = dir;
  const fs::path::iterator last = std::prev(relative.end());
  for (fs::path::iterator part = relative.begin(); part != relative.end(); ++part) {
    at /= *part;
    std::error_code ec;
    // The status is the entry's own, not that of a link's target, so a link to a folder is no
    // folder here.
    const fs::file_status status = fs::symlink_status(at, ec);
    if (!fs::exists(status)) break;  // nothing further down exists yet
    if (part != last && !fs::is_directory(status)) return Utf8FromPath(at) + " is no folder";
    if (part == last && fs::is_directory(status)) return Utf8FromPath(at) + " is a folder";
  }
  return std::nullopt;
}

}  // namespace foliant::pack
