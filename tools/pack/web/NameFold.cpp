/*
 * Folds a UTF-8 name character by character. ASCII is lowered in place; any other character goes
 * through the code page, LetterCaseKey and back to UTF-8, and the answer is remembered. One
 * character that fails at any of these steps makes the whole name unfoldable.
 */
#include "tools/pack/web/NameFold.h"

#include <cstring>
#include <vector>

#include "base/CodePage.h"

namespace foliant::pack::web {

namespace {

// Expects a valid character, as WideKeyToUtf8 refuses surrogates and values above 0x10FFFF first.
// U+00E9, for example, becomes C3 A9.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// LetterCaseKey's bytes (the system's wide characters: UTF-32 or UTF-16) in
// UTF-8; none when they are no characters.
std::optional<std::string> WideKeyToUtf8(const std::string& Key) {
  // Copied into a vector because a string's bytes need not be aligned for wchar_t.
  std::vector<wchar_t> wide(Key.size() / sizeof(wchar_t));
  std::memcpy(wide.data(), Key.data(), wide.size() * sizeof(wchar_t));
  std::string out;
  for (size_t i = 0; i < wide.size(); ++i) {
    char32_t c = static_cast<char32_t>(wide[i]);
    if constexpr (sizeof(wchar_t) == 2) {
      if (c >= 0xD800 && c < 0xDC00 && i + 1 < wide.size()) {
        const char32_t low = static_cast<char32_t>(wide[i + 1]);
        if (low < 0xDC00 || low >= 0xE000) return std::nullopt;
        // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    // Also catches a high surrogate at the very end, which the pair branch passes over, and a low
    // one with no high one before it.
    if ((c >= 0xD800 && c < 0xE000) || c > 0x10FFFF) return std::nullopt;
    AppendUtf8(out, c);
  }
  return out;
}

// The length of the UTF-8 character that starts with this byte; 0 for a
// byte that starts none.
size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  // C0 and C1 could only start overlong forms, and F5 and above would pass 0x10FFFF, so none of
  // them starts a character.
  if (lead >= 0xC2 && lead < 0xE0) return 2;
  if (lead >= 0xE0 && lead < 0xF0) return 3;
  if (lead >= 0xF0 && lead < 0xF5) return 4;
  return 0;
}

}  // namespace

std::optional<std::string> TNameFold::LowerOne(const std::string& Character) {
  if (const auto known = FKnown.find(Character); known != FKnown.end()) return known->second;
  std::optional<std::string> lowered;
  if (const auto narrow = Utf8ToCodePage(Character, FCodePage)) {
    if (const auto key = LetterCaseKey(*narrow, FCodePage)) lowered = WideKeyToUtf8(*key);
  }
  // Failures are remembered too, as an empty value, so they are not tried again. FLowered gets the
  // successes alone, since it is handed out as the map.
  FKnown.emplace(Character, lowered);
  if (lowered) FLowered.emplace(Character, *lowered);
  return lowered;
}

std::optional<std::string> TNameFold::Key(std::string_view Utf8Name) {
  std::string key;
  key.reserve(Utf8Name.size());
  for (size_t i = 0; i < Utf8Name.size();) {
    const auto lead = static_cast<unsigned char>(Utf8Name[i]);
    if (lead < 0x80) {
      // ASCII lowers alike in every code page and in every browser.
      key += static_cast<char>(lead >= 'A' && lead <= 'Z' ? lead + ('a' - 'A') : lead);
      ++i;
      continue;
    }
    const size_t length = Utf8Length(lead);
    // substr would silently shorten a character cut off by the end of the name, so the length is
    // checked first.
    if (length == 0 || i + length > Utf8Name.size()) return std::nullopt;
    const std::optional<std::string> lowered = LowerOne(std::string(Utf8Name.substr(i, length)));
    // Characters already lowered stay in FLowered even though this name is given up.
    if (!lowered) return std::nullopt;
    key += *lowered;
    i += length;
  }
  return key;
}

}  // namespace foliant::pack::web
