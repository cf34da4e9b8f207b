/*
 * Turns a movie's raw strings into candidate file names and sets them against the names the book
 * carries. AskedNames does the filtering and conversion, and its result is what CheckAskedNames
 * expects, with the same code page given to both. CheckServedNames needs no movie and judges the
 * book's names alone. Both checks take their reason for a refused extension from NeverServed, so
 * the wording agrees.
 */
#include "tools/pack/check/NameCheck.h"

#include <algorithm>
#include <unordered_set>

#include "base/CodePage.h"
#include "names/ItemKey.h"
#include "names/NameRules.h"

namespace foliant::pack::check {

namespace {

// Longer strings are taken for no name (the system's paths end at 260).
constexpr size_t kLongestName = 260;

// Changes ASCII letters only, whatever the locale. The copy serves comparisons; names that are
// returned or reported keep their own spelling.
std::string Lowered(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lowered;
}

// The accepted extension the name ends with, in any letter case.
std::optional<std::string_view> EndingExtension(std::string_view name) {
  const std::string lowered = Lowered(name);
  // The strict size test refuses a text that is nothing but an extension. A listed extension with
  // a capital in it cannot match lowered text, so the one returned is always lower-case and can be
  // given as advice.
  for (std::string_view extension : names::kAcceptedExtensions)
    if (lowered.size() > extension.size() && lowered.ends_with(extension)) return extension;
  return std::nullopt;
}

// Why the player never serves a name, when it does not.
std::optional<std::string> NeverServed(std::string_view name) {
  // The exact test has to come first: EndingExtension ignores case, so it would also match
  // correctly named files and tell their author to rename them.
  if (names::HasAcceptedExtension(name)) return std::nullopt;
  if (const auto extension = EndingExtension(name))
    return "the player serves only lower-case extensions: name it with \"" + std::string(*extension) +
           "\", in the movie and in the folder alike";
  std::string accepted;
  // Leaves out listed spellings that contain capitals, so the message recommends lower-case ones
  // only.
  for (std::string_view extension : names::kAcceptedExtensions)
    if (extension == Lowered(extension)) accepted += (accepted.empty() ? "" : " ") + std::string(extension);
  return "the player serves no name without one of its extensions (" + accepted + ")";
}

std::string Quoted(std::string_view shown) { return "\"" + std::string(shown) + "\""; }

}  // namespace

bool IsSystemLeftover(std::string_view name) {
  const size_t slash = name.rfind('/');
  // Only the last part counts: "images/Thumbs.db" is compared as "thumbs.db".
  const std::string last = Lowered(slash == std::string_view::npos ? name : name.substr(slash + 1));
  return last == "desktop.ini" || last == "thumbs.db" || last == ".ds_store";
}

std::vector<std::string> AskedNames(const TMovieStrings& movie, unsigned codePage) {
  std::vector<std::string> asked;
  std::unordered_set<std::string> seen;
  for (const std::string& text : movie.Strings) {
    // Measured on the whole string, so a short name with a very long query is dropped too.
    if (text.size() > kLongestName) continue;
    std::string_view name = names::WithoutQuery(text);
    while (name.starts_with("./")) name.remove_prefix(2);
    // The test ignores case on purpose: a name with a capital extension must stay in the list for
    // CheckAskedNames to warn about it.
    if (!EndingExtension(name) || !names::IsPlainRelativeName(name)) continue;
    // From version 6 on a movie's strings are UTF-8; before, the ANSI code
    // page's, which the book's names are in.
    std::string narrow(name);
    // A string that does not convert keeps its original bytes rather than being lost.
    if (movie.Version >= 6) narrow = Utf8ToCodePage(name, codePage).value_or(narrow);
    // The set takes a copy before the string is moved into the list. Repeats are judged byte by
    // byte, so "A.png" and "a.png" both stay.
    if (seen.insert(narrow).second) asked.push_back(std::move(narrow));
  }
  return asked;
}

std::vector<TCheckFinding> CheckAskedNames(const std::vector<std::string>& asked, const std::vector<TBookName>& items,
                                           unsigned codePage) {
  std::unordered_set<std::string> keys;
  // Both sides must go through ItemKey with the same code page, or equal names would get different
  // keys.
  for (const TBookName& item : items) keys.insert(names::ItemKey(item.Narrow, codePage));
  std::vector<TCheckFinding> findings;
  for (const std::string& name : asked) {
    const std::string shown = Quoted(CodePageToUtf8(name, codePage).value_or(name));
    // Checked before the lookup, so a name that is both refused and absent gives one finding, not
    // two.
    if (const auto why = NeverServed(name)) {
      findings.push_back({TFindingLevel::Warning, "book.swf", 0, "the movie asks for " + shown + ", but " + *why});
    } else if (!keys.contains(names::ItemKey(name, codePage)) && !names::PlayerMovieOf(name)) {
      findings.push_back({TFindingLevel::Warning, "book.swf", 0,
                          "the movie asks for " + shown +
                              ", which the book lacks; add the file, or ignore this if the text names no file"});
    }
  }
  return findings;
}

std::vector<TCheckFinding> CheckServedNames(const std::vector<TBookName>& items) {
  std::vector<TCheckFinding> findings;
  for (const TBookName& item : items)
    if (const auto why = IsSystemLeftover(item.Narrow) ? std::nullopt : NeverServed(item.Narrow))
      findings.push_back({TFindingLevel::Warning, item.Shown, 0, "the book carries this file, but " + *why});
  return findings;
}

}  // namespace foliant::pack::check
