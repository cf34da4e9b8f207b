/*
 * Converts byte strings between UTF-8 and a given code page by way of UTF-16, and makes keys for
 * matching text without regard to letter case. Both directions run ToWide and then FromWide, and a
 * nullopt from either ends the conversion. Empty input gives an empty result, not a failure.
 */
#include <windows.h>

#include <climits>

#include "base/CodePage.h"

namespace foliant {

namespace {

std::optional<std::wstring> ToWide(std::string_view bytes, unsigned codePage) {
  // MultiByteToWideChar fails on a length of 0, so without this line empty text would look like
  // invalid bytes.
  if (bytes.empty()) return std::wstring();
  if (bytes.size() > INT_MAX) return std::nullopt;
  // This call only measures. With MB_ERR_INVALID_CHARS it returns 0 for bytes that the code page
  // does not define, which becomes nullopt below.
  const int n = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()),
                                    nullptr, 0);
  if (n <= 0) return std::nullopt;
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), wide.data(), n);
  return wide;
}

std::optional<std::string> FromWide(const std::wstring& wide, unsigned codePage) {
  if (wide.empty()) return std::string();
  const bool utf8 = codePage == CP_UTF8;
  BOOL usedDefault = FALSE;
  const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
  // For CP_UTF8 the system refuses both WC_NO_BEST_FIT_CHARS and a used-default pointer, so UTF-8
  // gets neither and usedDefault stays FALSE.
  BOOL* lossy = utf8 ? nullptr : &usedDefault;
  const int n = WideCharToMultiByte(codePage, flags, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                    nullptr, lossy);
  if (n <= 0 || usedDefault) return std::nullopt;
  std::string bytes(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(codePage, flags, wide.data(), static_cast<int>(wide.size()), bytes.data(), n, nullptr,
                      lossy);
  if (usedDefault) return std::nullopt;
  // No best fit means no silent substitutes, but check the round trip too.
  if (!utf8 && ToWide(bytes, codePage) != wide) return std::nullopt;
  return bytes;
}

}  // namespace

unsigned SystemCodePage() { return GetACP(); }

std::optional<std::string> LetterCaseKey(std::string_view bytes, unsigned codePage) {
  // The characters the bytes stand for in the code page, then lowered by
  // Unicode's letter pairs, as the system's case-blind comparison pairs them.
  const auto wide = ToWide(bytes, codePage);
  if (!wide) return std::nullopt;
  if (wide->empty()) return std::string();
  const int n = static_cast<int>(wide->size());
  std::wstring lower(wide->size(), L'\0');
  if (LCMapStringW(LOCALE_INVARIANT, LCMAP_LOWERCASE, wide->data(), n, lower.data(), n) != n) return std::nullopt;
  // The key is the raw UTF-16 memory, two bytes a unit, so "A" gives the bytes 61 00. It serves
  // for comparing, not for display.
  return std::string(reinterpret_cast<const char*>(lower.data()), lower.size() * sizeof(wchar_t));
}

std::optional<std::string> Utf8ToCodePage(std::string_view utf8, unsigned codePage) {
  auto wide = ToWide(utf8, CP_UTF8);
  return wide ? FromWide(*wide, codePage) : std::nullopt;
}

std::optional<std::string> CodePageToUtf8(std::string_view bytes, unsigned codePage) {
  auto wide = ToWide(bytes, codePage);
  return wide ? FromWide(*wide, CP_UTF8) : std::nullopt;
}

}  // namespace foliant
