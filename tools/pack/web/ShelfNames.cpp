#include "tools/pack/web/ShelfNames.h"

#include <array>

#include "base/Utf8Text.h"

namespace foliant::pack::web {

namespace {

// The ASCII a Latin letter of U+00C0 to U+017F is written with in a name
// (its base letter, its two letters for a ligature), "" for a sign.
std::string_view LatinInAscii(char32_t c) {
  // U+00C0 to U+00FF, an entry a character (the signs U+00D7 and U+00F7 "").
  static constexpr std::array<std::string_view, 64> kLatin1 = {
      "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",   // C0-CF
      "d", "n", "o", "o", "o", "o", "o", "",  "o", "u", "u", "u", "u", "y", "th", "ss",  // D0-DF
      "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",   // E0-EF
      "d", "n", "o", "o", "o", "o", "o", "",  "o", "u", "u", "u", "u", "y", "th", "y",   // F0-FF
  };
  if (c >= 0xC0 && c <= 0xFF) return kLatin1[c - 0xC0];
  if (c == 0x132 || c == 0x133) return "ij";
  if (c == 0x152 || c == 0x153) return "oe";
  struct TRange {
    char32_t First, Last;
    std::string_view Letter;
  };
  static constexpr TRange kRanges[] = {
      {0x100, 0x105, "a"}, {0x106, 0x10D, "c"}, {0x10E, 0x111, "d"}, {0x112, 0x11B, "e"}, {0x11C, 0x123, "g"},
      {0x124, 0x127, "h"}, {0x128, 0x131, "i"}, {0x134, 0x135, "j"}, {0x136, 0x138, "k"}, {0x139, 0x142, "l"},
      {0x143, 0x14B, "n"}, {0x14C, 0x151, "o"}, {0x154, 0x159, "r"}, {0x15A, 0x161, "s"}, {0x162, 0x167, "t"},
      {0x168, 0x173, "u"}, {0x174, 0x175, "w"}, {0x176, 0x178, "y"}, {0x179, 0x17E, "z"}, {0x17F, 0x17F, "s"},
  };
  for (const TRange& r : kRanges)
    if (c >= r.First && c <= r.Last) return r.Letter;
  return {};
}

}  // namespace

std::string FoldedToAscii(std::string_view textUtf8) {
  std::u32string characters;
  if (!DecodeUtf8(textUtf8, characters)) {
    std::string lowered(textUtf8);
    for (char& c : lowered)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c | 0x20);
    return lowered;
  }
  std::string folded;
  for (const char32_t c : characters) {
    const std::string_view ascii = LatinInAscii(c);
    if (c >= 'A' && c <= 'Z')
      folded += static_cast<char>(c | 0x20);
    else if (!ascii.empty())
      folded += ascii;
    else
      AppendUtf8(folded, c);
  }
  return folded;
}

std::string ShelfNameStem(std::string_view fileNameUtf8, bool isFolder) {
  std::string_view name = fileNameUtf8;
  if (!isFolder) {
    const size_t dot = name.rfind('.');
    if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  }
  // Folded, every byte that is no ASCII letter or digit is a gap.
  std::string stem;
  bool gap = false;
  for (const char c : FoldedToAscii(name)) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))) {
      gap = true;
      continue;
    }
    if (gap && !stem.empty()) stem += '-';
    gap = false;
    stem += c;
    if (stem.size() >= kLongestShelfName) break;
  }
  if (stem.size() > kLongestShelfName) stem.resize(kLongestShelfName);  // a "-" and a letter past the end
  while (!stem.empty() && stem.back() == '-') stem.pop_back();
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
