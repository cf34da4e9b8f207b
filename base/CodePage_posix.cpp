#include <iconv.h>
#include <locale.h>
#include <wctype.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "base/CodePage.h"

namespace foliant {

namespace {

// One converter per direction and thread, opened at its first use: opening
// one costs far more than converting a name, and a directory may hold
// millions of names.
iconv_t Converter(const std::string& from, const std::string& to) {
  struct TConverters {
    std::map<std::pair<std::string, std::string>, iconv_t> Open;
    ~TConverters() {
      for (const auto& [key, cd] : Open)
        if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    }
  };
  thread_local TConverters converters;
  const auto [at, fresh] = converters.Open.try_emplace({from, to}, reinterpret_cast<iconv_t>(-1));
  if (fresh) at->second = iconv_open(to.c_str(), from.c_str());
  return at->second;
}

std::optional<std::string> Convert(std::string_view in, const std::string& from, const std::string& to) {
  iconv_t cd = Converter(from, to);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // a fresh state, whatever the last text left
  std::vector<char> out(in.size() * 4 + 16);
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char* dst = out.data();
  size_t dstLeft = out.size();
  size_t result = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  // Some decoders hold the last character back until told the text ends
  // (1258 waits for a combining accent that may follow it).
  const size_t flushed = result == static_cast<size_t>(-1) ? 0 : iconv(cd, nullptr, nullptr, &dst, &dstLeft);
  if (result == static_cast<size_t>(-1) || flushed == static_cast<size_t>(-1) || srcLeft != 0) return std::nullopt;
  // iconv counts characters it had to approximate; a name must come out exact.
  if (result != 0) return std::nullopt;
  return std::string(out.data(), dst);
}

std::string IconvName(unsigned codePage) { return codePage == 65001 ? "UTF-8" : "CP" + std::to_string(codePage); }

// Unicode's lower case, whatever locale the tool was started in.
locale_t UnicodeLocale() {
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return locale;
}

}  // namespace

unsigned SystemCodePage() { return 1252; }

std::optional<std::string> LetterCaseKey(std::string_view bytes, unsigned codePage) {
  // Each character of the code page lowered as Windows lowers it: by its
  // Unicode letter pair, one character for one.
  const auto raw = Convert(bytes, IconvName(codePage), "WCHAR_T");
  if (!raw) return std::nullopt;
  std::wstring wide(raw->size() / sizeof(wchar_t), L'\0');
  std::memcpy(wide.data(), raw->data(), wide.size() * sizeof(wchar_t));
  const locale_t locale = UnicodeLocale();
  for (wchar_t& c : wide)
    c = static_cast<wchar_t>(locale ? towlower_l(static_cast<wint_t>(c), locale) : towlower(static_cast<wint_t>(c)));
  return std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t));
}

std::optional<std::string> Utf8ToCodePage(std::string_view utf8, unsigned codePage) {
  // iconv may write a character the code page lacks as a look-alike without
  // counting it (932 writes the yen sign as 5C, a backslash to Windows);
  // only bytes that read back as the same characters will do.
  auto bytes = Convert(utf8, "UTF-8", IconvName(codePage));
  if (!bytes || Convert(*bytes, IconvName(codePage), "UTF-8") != utf8) return std::nullopt;
  return bytes;
}

std::optional<std::string> CodePageToUtf8(std::string_view bytes, unsigned codePage) {
  return Convert(bytes, IconvName(codePage), "UTF-8");
}

}  // namespace foliant
