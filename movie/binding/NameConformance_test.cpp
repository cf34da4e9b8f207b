// The conformance table's rows as the player answers them: the name resolved
// as the bind host resolves it, and a payload item found in the row's
// directory as the player finds it.
#include <gtest/gtest.h>

#include <set>

#include "base/CodePage.h"
#include "base/NarrowText.h"
#include "movie/binding/BindNames.h"
#include "movie/binding/UrlResolution.h"
#include "names/ItemKey.h"
#include "names/NameRules.h"
#include "names/PlayerMovies.h"
#include "names/testing/Conformance.h"
#include "payload/ItemDirectory.h"

namespace foliant::movie::binding {
namespace {

using names::testing::kConformanceCodePage;

constexpr const char* kBase = "http://book.foliant.invalid/";
constexpr const char* kAppDir = "c:\\book\\";

std::string Narrow(const std::string& utf8) { return Utf8ToCodePage(utf8, kConformanceCodePage).value(); }

std::string PlayerAnswer(const names::testing::TConformanceRow& row) {
  std::set<std::string> beside;
  for (const std::string& file : row.Beside) beside.insert(NormalisedLocalName(kAppDir + Narrow(file)));
  TResolveSources sources;
  sources.VirtualBase = kBase;
  sources.AppDir = kAppDir;
  sources.FileExists = [&](const std::string& path) { return beside.count(path) > 0; };
  // The program's RCDATA resources: its own movies, found ignoring case.
  sources.HasResource = [](const std::string& name) {
    for (std::string_view movie : names::kPlayerMovies)
      if (LowerAscii(name) == movie) return true;
    return false;
  };

  const TResolution r = ResolveBoundName((row.Bare ? "" : kBase) + Narrow(row.Asked), sources);
  if (r.Outcome != TResolveOutcome::Resolved) return "none";
  const TBindTarget& t = r.Target;
  switch (t.Source) {
    case TBindSource::Resource: return "movie " + LowerAscii(names::StripExtension(t.Name));
    case TBindSource::Exe: {
      std::string name = t.Name;
      if (name.starts_with("./")) name.erase(0, 2);  // as the bind does
      const int32_t item = payload::LookupItemIndex(
          names::testing::DirectoryText(row), name,
          [](std::string_view a, std::string_view b) { return names::SameItemName(a, b, kConformanceCodePage); });
      return item > 0 ? "item " + std::to_string(item) : "none";
    }
    case TBindSource::Download: return t.Name.starts_with(kAppDir) ? "local" : "download";
    case TBindSource::List: return "list";
    case TBindSource::Stream:
    case TBindSource::AStream: return "stream";
  }
  return "none";
}

TEST(NameConformance, ThePlayerAnswersEveryRowAsTheTableSays) {
  const auto rows = names::testing::ConformanceRows();
  ASSERT_FALSE(rows.empty());
  for (const auto& row : rows) EXPECT_EQ(PlayerAnswer(row), row.Player) << row.What << ": " << row.Asked;
}

}  // namespace
}  // namespace foliant::movie::binding
