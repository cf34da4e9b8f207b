#include "tools/pack/web/ShelfNames.h"

#include <array>

namespace foliant::pack::web {

std::string ShelfNameStem(std::string_view fileNameUtf8, bool isFolder) {
  std::string_view name = fileNameUtf8;
  if (!isFolder) {
    const size_t dot = name.rfind('.');
    if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  }
  std::string stem;
  bool gap = false;
  for (const char c : name) {
    const bool digit = c >= '0' && c <= '9';
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!digit && !letter) {
      gap = true;
      continue;
    }
    if (stem.size() >= kLongestShelfName) break;
    if (gap && !stem.empty()) stem += '-';
    gap = false;
    stem += letter ? static_cast<char>(c | 0x20) : c;
  }
  while (stem.size() > kLongestShelfName || (!stem.empty() && stem.back() == '-')) stem.pop_back();
  return stem.empty() ? "book" : stem;
}

bool ReservedShelfName(std::string_view name) {
  // The shelf's own files and folders (stems hold no ".", but a name read
  // back from a manifest is checked too).
  static constexpr std::array<std::string_view, 8> kOwn = {
      "ruffle", "movies", "index.html", "shelf.json", "page.js", "sw.js", "icons", ".foliant-shelf"};
  for (const std::string_view own : kOwn)
    if (name == own) return true;
  static constexpr std::array<std::string_view, 4> kDevices = {"con", "prn", "aux", "nul"};
  for (const std::string_view device : kDevices)
    if (name == device) return true;
  return name.size() == 4 && (name.starts_with("com") || name.starts_with("lpt")) && name[3] >= '0' &&
         name[3] <= '9';
}

std::string UniqueShelfName(const std::string& stem, const std::set<std::string>& taken) {
  const auto free = [&](const std::string& name) { return !ReservedShelfName(name) && !taken.count(name); };
  if (free(stem)) return stem;
  for (unsigned n = 2;; ++n) {
    const std::string name = stem + "-" + std::to_string(n);
    if (free(name)) return name;
  }
}

}  // namespace foliant::pack::web
