/*
 * Checks how a name a movie asks for becomes a source and a name for the binding, how that choice
 * is recorded, and which paths reach the file probe. File, resource and list lookups are callbacks
 * in TResolveSources, so the tests answer them without a disk: the first table from sets, the
 * probe tests from TProbeLog, which also notes what was asked. The sets compare names exactly, so
 * their keys pin the spelling the resolver asks for.
 */
#include "movie/binding/UrlResolution.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <vector>

#include "movie/binding/BindNames.h"

namespace foliant::movie::binding {
namespace {

constexpr const char* kBase = "http://book.test/";

// A program folder with a few files, one resource and a stored list.
TResolveSources Sources(std::set<std::string> files = {}, std::set<std::string> resources = {},
                        std::set<std::string> listItems = {}) {
  TResolveSources s;
  s.VirtualBase = kBase;
  s.AppDir = "c:\\book\\";
  // Captured by copy, as the parameter ends with this call while the returned sources live on.
  // "Pages/P1.jpg?x=1" is found under the key "c:\book\pages\p1.jpg", so it is asked for in lower
  // case, with backslashes and without its query.
  s.FileExists = [files](const std::string& n) { return files.count(n) > 0; };
  // Asked without the extension: the key "steel" answers for both steel.swf and steel.jpg.
  s.HasResource = [resources](const std::string& n) { return resources.count(n) > 0; };
  // Without items the callback is left unset. The "<list>" row without the base gives no items and
  // still ends at the list, so there the marker alone decides.
  if (!listItems.empty()) s.HasListItem = [listItems](const std::string& n) { return listItems.count(n) > 0; };
  return s;
}

using S = TBindSource;

// Rows that offer one name to two sources fix the order: list before resource, resource before
// local file, local file before payload. A refused extension outranks a match: movie.SWF is
// refused although the resource "movie" exists.
TEST(UrlResolution, ChoosesTheSourceInOrder) {
  struct Case {
    const char* what;
    std::string name;
    TResolveSources sources;
    TResolveOutcome outcome;
    TBindTarget target;
  } cases[] = {
      {"payload item, / kept", std::string(kBase) + "pages/p1.jpg", Sources(), TResolveOutcome::Resolved,
       {S::Exe, "pages/p1.jpg"}},
      {"./ dropped", std::string("./") + kBase + "pages/p1.jpg", Sources(), TResolveOutcome::Resolved,
       {S::Exe, "pages/p1.jpg"}},
      {"file part behind \\ or :", std::string(kBase) + "a\\b:c.swf", Sources(), TResolveOutcome::Resolved,
       {S::Exe, "c.swf"}},
      {"local file beats payload", std::string(kBase) + "book.swf", Sources({"c:\\book\\book.swf"}),
       TResolveOutcome::Resolved, {S::Download, "c:\\book\\book.swf"}},
      {"local name kept as written", std::string(kBase) + "Pages/P1.jpg?x=1", Sources({"c:\\book\\pages\\p1.jpg"}),
       TResolveOutcome::Resolved, {S::Download, "c:\\book\\Pages/P1.jpg?x=1"}},
      {"bare name beside the exe", "pages/p1.jpg", Sources({"c:\\book\\pages\\p1.jpg"}), TResolveOutcome::Resolved,
       {S::Download, "c:\\book\\pages/p1.jpg"}},
      {"resource beats local file", "steel.swf", Sources({"c:\\book\\steel.swf"}, {"steel"}),
       TResolveOutcome::Resolved, {S::Resource, "steel.swf"}},
      {"resource ignores extension", "steel.jpg", Sources({}, {"steel"}), TResolveOutcome::Resolved,
       {S::Resource, "steel.jpg"}},
      {"list beats resource", std::string(kBase) + "dir/Intro.swf", Sources({}, {"http://book.test/dir/Intro"},
                                                                              {"intro.swf"}),
       TResolveOutcome::Resolved, {S::List, "intro.swf"}},
      {"stream under the base", std::string(kBase) + "<stream>0000000A.swf", Sources({}, {}, {"0000000a.swf"}),
       TResolveOutcome::Resolved, {S::Stream, "0000000A.swf"}},
      {"astream under the base", std::string(kBase) + "<astream>0000000A.swf", Sources(), TResolveOutcome::Resolved,
       {S::AStream, "0000000A.swf"}},
      // A name that arrives with a source's marker, and without the base,
      // goes to that source.
      {"stream marker without base", "<stream>0000000A.swf", Sources(), TResolveOutcome::Resolved,
       {S::Stream, "0000000A.swf"}},
      {"astream marker without base", "./<astream>0000000A.swf", Sources(), TResolveOutcome::Resolved,
       {S::AStream, "0000000A.swf"}},
      {"exe marker without base", "<exe>book.swf", Sources(), TResolveOutcome::Resolved, {S::Exe, "book.swf"}},
      {"res marker without base", "<res>steel.swf", Sources({}, {"steel"}), TResolveOutcome::Resolved,
       {S::Resource, "steel.swf"}},
      {"list marker without base", "<list>intro.swf", Sources(), TResolveOutcome::Resolved, {S::List, "intro.swf"}},
      // A payload item's name ends at its query.
      {"payload item without its query", std::string(kBase) + "data.xml?nocache=1", Sources(),
       TResolveOutcome::Resolved, {S::Exe, "data.xml"}},
      {"list marker under the base is a payload name", std::string(kBase) + "<list>intro.swf",
       Sources({}, {}, {"intro.swf"}), TResolveOutcome::Resolved, {S::Exe, "<list>intro.swf"}},
      {"other URL passes", "http://elsewhere/x.xml", Sources(), TResolveOutcome::Resolved,
       {S::Download, "http://elsewhere/x.xml"}},
      {"existing file URL passes", "file:///c:/d/x.xml", Sources({"c:\\d\\x.xml"}), TResolveOutcome::Resolved,
       {S::Download, "file:///c:/d/x.xml"}},
      {"missing file URL keeps", "file:///c:/d/x.xml", Sources(), TResolveOutcome::Kept, {}},
      {"bare file://", "file://", Sources(), TResolveOutcome::KeptSilently, {}},
      {"refused extension", std::string(kBase) + "photo.jpeg", Sources(), TResolveOutcome::Refused, {}},
      {"capital extension refused", "movie.SWF", Sources({}, {"movie"}), TResolveOutcome::Refused, {}},
  };
  for (const Case& c : cases) {
    const TResolution r = ResolveBoundName(c.name, c.sources);
    EXPECT_EQ(r.Outcome, c.outcome) << c.what;
    // Rows that are kept or refused expect an empty target, so these two checks also show that no
    // half-chosen source or name is left behind. The cast makes a mismatch print as numbers.
    EXPECT_EQ(static_cast<int>(r.Target.Source), static_cast<int>(c.target.Source)) << c.what;
    EXPECT_EQ(r.Target.Name, c.target.Name) << c.what;
  }
}

// Every name the probe is asked about; each one exists unless Existing
// says otherwise. A name that must not be probed shows as absent only
// because it never got here.
struct TProbeLog {
  std::vector<std::string> Probes;
  std::optional<std::set<std::string>> Existing;
  TResolveSources Sources(std::string appDir = "c:\\book\\") {
    TResolveSources s;
    s.VirtualBase = kBase;
    s.AppDir = std::move(appDir);
    // Holds a pointer to this log, so the log must outlive the sources and stay where it is. The
    // name is noted before the answer, so absent names are logged too.
    s.FileExists = [this](const std::string& n) {
      Probes.push_back(n);
      return !Existing || Existing->count(n) > 0;
    };
    return s;
  }
};

TEST(UrlResolution, TheLocalProbeNeverReachesAnotherMachineOrADevice) {
  struct Case {
    const char* name;
    const char* appDir;
    const char* probed;  // nullptr: never asked, so not existing
  } cases[] = {
      {"file://///host/share/x.swf", "c:\\book\\", nullptr},
      {"file://\\\\host\\share\\x.swf", "c:\\book\\", nullptr},
      {"file:////\\host/share\\x.swf", "c:\\book\\", nullptr},    // mixed slashes
      {"file:///%2f%2fhost/share/x.swf", "c:\\book\\", nullptr},      // slashes spelled as escapes
      {"FILE://///HOST/share/x.swf", "c:\\book\\", nullptr},
      {"///host/share/x.swf", "c:\\book\\", nullptr},
      {"\\\\?\\C:\\x.swf", "c:\\book\\", nullptr},
      {"\\\\.\\pipe\\x.swf", "c:\\book\\", nullptr},
      {"\\\\.\\C:\\book\\x.swf", "c:\\book\\", nullptr},
      {"\\\\evil\\x.swf", "\\\\srv\\books\\", nullptr},     // not the program's share
      {"\\\\srv\\booksx\\p.swf", "\\\\srv\\books\\", nullptr},
      {"\\\\srv\\x.swf", "\\\\?\\unc\\srv\\", nullptr},       // a folder cut short grants nothing
      // Looked for, one "/" dropped, it is a rooted local path; handed on
      // whole (to the download), another machine's.
      {"//host/share/x.swf", "c:\\book\\", nullptr},
      // Local names are still looked for, ".." included.
      {"../videos/a.flv", "c:\\book\\", "..\\videos\\a.flv"},
      {"c:\\book\\../videos/a.flv", "c:\\book\\", "c:\\book\\..\\videos\\a.flv"},
      {"file:///c:/d/x.swf", "c:\\book\\", "c:\\d\\x.swf"},
      {"file:///C|/d/x.swf", "c:\\book\\", "c:\\d\\x.swf"},
      {"\\\\srv\\books\\p.swf", "\\\\srv\\books\\", "\\\\srv\\books\\p.swf"},  // the program's own share
  };
  for (const Case& c : cases) {
    TProbeLog log;
    const bool exists = LocalFileExists(c.name, log.Sources(c.appDir));
    EXPECT_EQ(exists, c.probed != nullptr) << c.name;
    // The result alone would miss a name that was probed and then turned down. The log must be
    // empty or hold exactly one probe in the expected spelling.
    EXPECT_EQ(log.Probes, c.probed ? std::vector<std::string>{c.probed} : std::vector<std::string>{}) << c.name;
  }
}

// Even when the share holds the file.
TEST(UrlResolution, AFileUrlOnAShareResolvesAsMissing) {
  TProbeLog log;
  // The URL's path written with backslashes: had the probe been asked for it, it would have said
  // yes.
  log.Existing = {{"\\\\host\\share\\x.swf"}};
  const TResolution r = ResolveBoundName("file://///host/share/x.swf", log.Sources());
  EXPECT_EQ(r.Outcome, TResolveOutcome::Kept);
  EXPECT_EQ(r.Target.Name, "");
  // Probes of local spellings would be allowed; the loop fails only on a remote or device path and
  // passes when nothing was asked.
  for (const std::string& probe : log.Probes) EXPECT_FALSE(IsRemoteOrDevicePath(probe)) << probe;
}

// The record names the source; it is written down, never read back.
TEST(UrlResolution, TheRecordOfATargetCarriesItsSourcesMarker) {
  struct Case {
    TBindTarget target;
    const char* record;
  } cases[] = {
      {{S::Resource, "steel.swf"}, "<res>steel.swf"},
      {{S::List, "intro.swf"}, "<list>intro.swf"},
      {{S::Stream, "0000000A.swf"}, "<stream>0000000A.swf"},
      {{S::AStream, "0000000B.swf"}, "<astream>0000000B.swf"},
      {{S::Exe, "pages/p1.jpg"}, "<exe>pages/p1.jpg"},
      {{S::Download, "c:/book/book.swf"}, "c:/book/book.swf"},
      {{S::Download, ""}, ""},
  };
  // A Download target is recorded as its bare name, so an empty one gives an empty record; the
  // other sources put their marker in front.
  for (const Case& c : cases) EXPECT_EQ(RecordOf(c.target), c.record) << c.record;
  // The id is the name without its extension; a name with no dot is its own id.
  EXPECT_EQ(StreamIdOf("0000000A.swf"), "0000000A");
  EXPECT_EQ(StreamIdOf("12"), "12");
}

}  // namespace
}  // namespace foliant::movie::binding
