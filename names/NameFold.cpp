#include "names/NameFold.h"

#include <cstring>
#include <vector>

#include "base/CodePage.h"
#include "base/Utf8Text.h"

namespace foliant::names {

namespace {

// LetterCaseKey's bytes (the system's wide characters: UTF-32 or UTF-16) as
// characters; none when they are no characters.
std::optional<std::u32string> WideKeyCharacters(const std::string& Key) {
  std::vector<wchar_t> wide(Key.size() / sizeof(wchar_t));
  std::memcpy(wide.data(), Key.data(), wide.size() * sizeof(wchar_t));
  std::u32string out;
  for (size_t i = 0; i < wide.size(); ++i) {
    char32_t c = static_cast<char32_t>(wide[i]);
    if constexpr (sizeof(wchar_t) == 2) {
      if (c >= 0xD800 && c < 0xDC00 && i + 1 < wide.size()) {
        const char32_t low = static_cast<char32_t>(wide[i + 1]);
        if (low < 0xDC00 || low >= 0xE000) return std::nullopt;
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    if ((c >= 0xD800 && c < 0xE000) || c > 0x10FFFF) return std::nullopt;
    out += c;
  }
  return out;
}

std::string Utf8Of(char32_t c) {
  std::string out;
  AppendUtf8(out, c);
  return out;
}

// Every character of Unicode's first plane outside ASCII, by the character it
// lowers to: the characters that may fold like a given one. Worked out in one
// pass over the whole plane.
const std::multimap<char32_t, char32_t>& CharactersByLowerCase() {
  static const std::multimap<char32_t, char32_t> table = [] {
    std::u32string plane;
    std::string text;
    for (char32_t c = 0x80; c < 0x10000; ++c) {
      if (c >= 0xD800 && c < 0xE000) continue;
      plane += c;
      AppendUtf8(text, c);
    }
    std::multimap<char32_t, char32_t> byLower;
    const std::optional<std::string> key = LetterCaseKey(text, 65001);
    const std::optional<std::u32string> lowered = key ? WideKeyCharacters(*key) : std::nullopt;
    if (!lowered || lowered->size() != plane.size()) return byLower;
    for (size_t i = 0; i < plane.size(); ++i)
      if ((*lowered)[i] != plane[i]) byLower.emplace((*lowered)[i], plane[i]);
    return byLower;
  }();
  return table;
}

}  // namespace

std::optional<std::string> TNameFold::LowerOne(const std::string& Character) {
  if (const auto known = FKnown.find(Character); known != FKnown.end()) return known->second;
  std::optional<std::string> lowered;
  if (const auto narrow = Utf8ToCodePage(Character, FCodePage)) {
    if (const auto key = LetterCaseKey(*narrow, FCodePage)) {
      if (const auto characters = WideKeyCharacters(*key)) {
        lowered.emplace();
        for (char32_t c : *characters) AppendUtf8(*lowered, c);
      }
    }
  }
  FKnown.emplace(Character, lowered);
  return lowered;
}

std::optional<std::string> TNameFold::Key(std::string_view Utf8Name) {
  std::string key;
  key.reserve(Utf8Name.size());
  for (size_t i = 0; i < Utf8Name.size();) {
    const auto lead = static_cast<unsigned char>(Utf8Name[i]);
    if (lead < 0x80) {
      // ASCII lowers alike in every code page and in every browser.
      const char lower = static_cast<char>(lead >= 'A' && lead <= 'Z' ? lead + ('a' - 'A') : lead);
      if (lower >= 'a' && lower <= 'z') FAsciiLetters.insert(lower);
      key += lower;
      ++i;
      continue;
    }
    const size_t length = Utf8Length(lead);
    if (length == 0 || i + length > Utf8Name.size()) return std::nullopt;
    const std::string character(Utf8Name.substr(i, length));
    const std::optional<std::string> lowered = LowerOne(character);
    if (!lowered) return std::nullopt;
    FMet.insert(character);
    key += *lowered;
    i += length;
  }
  return key;
}

std::map<std::string, std::string> TNameFold::FoldMap() {
  std::map<std::string, std::string> map;
  if (FMet.empty() && FAsciiLetters.empty()) return map;
  const std::multimap<char32_t, char32_t>& byLower = CharactersByLowerCase();
  // A partner is any character of the plane that Unicode lowers alike; it
  // counts only where the code page holds it and folds it to the same key.
  const auto addPartners = [&](char32_t lower, const std::string& key) {
    for (auto [at, end] = byLower.equal_range(lower); at != end; ++at) {
      const std::string partner = Utf8Of(at->second);
      if (LowerOne(partner) == key) map.emplace(partner, key);
    }
  };
  for (const std::string& character : FMet) {
    const std::string key = *LowerOne(character);
    map.emplace(character, key);
    std::u32string characters;
    if (DecodeUtf8(key, characters) && characters.size() == 1) {
      map.emplace(key, key);
      addPartners(characters[0], key);
    }
  }
  // Characters outside ASCII that the code page folds to an ASCII letter
  // (the Kelvin sign, say).
  for (char letter : FAsciiLetters) addPartners(static_cast<char32_t>(letter), std::string(1, letter));
  // The key's own character is listed only where the code page has it.
  for (auto it = map.begin(); it != map.end();)
    it = LowerOne(it->first) == it->second ? std::next(it) : map.erase(it);
  return map;
}

}  // namespace foliant::names
