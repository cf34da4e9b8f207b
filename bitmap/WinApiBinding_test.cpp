/*
 * Runs TovWinApi against a fake system whose version and libraries each test sets before
 * constructing the binding. The fake records its calls and counts loads less frees per library, so
 * the tests can check the order of start-up and shutdown as well as the resulting facts. The cases
 * cover the TransparentBlt decision, libraries that do not load, and the counted use of the theme
 * library, from one thread and from several.
 */
#include "bitmap/WinApiBinding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace foliant::bitmap {
namespace {

// A system made of a version and a set of libraries with their exports;
// every call is recorded in order.
class FakeSystem : public TovSystemLinker {
 public:
  // By default an NT system of major version 10 with everything present, so a test only takes away
  // what it wants missing.
  TovSystemVersion version{2, 10};
  std::map<std::string, std::set<std::string>> libraries{
      {"user32.dll", {"SetLayeredWindowAttributes"}},
      {"uxtheme.dll", {}},
      {"msimg32.dll", {"TransparentBlt"}},
  };
  std::vector<std::string> calls;

  TovSystemVersion Version() override {
    calls.push_back("Version");
    return version;
  }
  Module Load(const char* name) override {
    calls.push_back(std::string("Load ") + name);
    auto it = libraries.find(name);
    if (it == libraries.end()) return nullptr;
    // The address of the export set serves as the module handle. Map nodes do not move, so it
    // stays valid while other libraries are added or erased.
    ++FLoaded[&it->second];
    return &it->second;
  }
  Proc Resolve(Module module, const char* name) override {
    calls.push_back(std::string("Resolve ") + name);
    auto* exports = static_cast<std::set<std::string>*>(module);
    // The result only has to be non-null for an exported name; it is never called.
    return exports->count(name) ? reinterpret_cast<Proc>(exports) : nullptr;
  }
  void Free(Module module) override {
    calls.push_back("Free " + NameOf(module));
    --FLoaded[static_cast<std::set<std::string>*>(module)];
  }

  // Loads less frees: 0 means balanced. The name must still be in libraries, since at() throws
  // otherwise.
  int LoadCount(const std::string& name) { return FLoaded[&libraries.at(name)]; }

 private:
  std::string NameOf(Module module) {
    for (auto& [name, exports] : libraries)
      if (&exports == module) return name;
    // Reached for a handle that belongs to no library now in the map, null included.
    return "?";
  }
  std::map<void*, int> FLoaded;
};

TEST(WinApiBindingTest, StartUpAndShutdownRunInTheirOrder) {
  FakeSystem system;
  {
    // The inner scope ends the binding's life before the recorded calls are compared.
    TovWinApi api(system);
    EXPECT_TRUE(api.IsNTPlatform());
    EXPECT_FALSE(api.IsMajorVersion4());
    EXPECT_TRUE(api.LayeredWindowsAvailable());
    EXPECT_TRUE(api.ThemeLibraryLoaded());
    EXPECT_TRUE(api.TransparentBltAvailable());
    EXPECT_NE(api.TransparentBltProc(), nullptr);
    // A marker in the same list, to separate the constructor's calls from the destructor's.
    system.calls.push_back("-- shutdown");
  }
  // uxtheme.dll is loaded before msimg32.dll because the decision to look for TransparentBlt
  // depends on it; it is freed last, when the destructor gives back the remaining uses.
  const std::vector<std::string> expected{
      "Version",          "Load user32.dll",  "Resolve SetLayeredWindowAttributes",
      "Load uxtheme.dll", "Load msimg32.dll", "Resolve TransparentBlt",
      "-- shutdown",      "Free msimg32.dll", "Free user32.dll",
      "Free uxtheme.dll"};
  EXPECT_EQ(system.calls, expected);
  for (const char* name : {"user32.dll", "uxtheme.dll", "msimg32.dll"}) EXPECT_EQ(system.LoadCount(name), 0) << name;
}

// looksForIt and available differ in the last two rows: the search is made, but either the export
// or the library itself is missing. In the NT 4 row the version rules the search out although the
// platform alone would allow it.
TEST(WinApiBindingTest, TransparentBltIsBoundOnlyWhereItMayBeUsed) {
  struct Case {
    const char* name;
    uint32_t platform, major;
    bool hasLayered, hasTheme, hasMsimg32, exportsTransparentBlt;
    bool looksForIt, available;
  } cases[] = {
      {"NT 10", 2, 10, true, true, true, true, true, true},
      {"NT 4", 2, 4, false, false, true, true, false, false},
      {"version 4 with everything", 1, 4, true, true, true, true, false, false},
      {"non-NT 5 with nothing", 1, 5, false, false, true, true, false, false},
      {"non-NT 5 with layered windows", 1, 5, true, false, true, true, true, true},
      {"non-NT 5 with the theme library", 1, 5, false, true, true, true, true, true},
      {"msimg32 without TransparentBlt", 2, 6, true, true, true, false, true, false},
      {"no msimg32", 2, 6, true, true, false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSystem system;
    system.version = {c.platform, c.major};
    // An emptied set still loads but resolves nothing, whereas an erased entry makes Load return
    // nullptr.
    if (!c.hasLayered) system.libraries["user32.dll"].clear();
    if (!c.hasTheme) system.libraries.erase("uxtheme.dll");
    if (!c.hasMsimg32) system.libraries.erase("msimg32.dll");
    // Without the hasMsimg32 test, operator[] would put the library just erased back into the map.
    if (!c.exportsTransparentBlt && c.hasMsimg32) system.libraries["msimg32.dll"].clear();

    TovWinApi api(system);
    EXPECT_EQ(ShouldLookForTransparentBlt(api.IsMajorVersion4(), api.IsNTPlatform(),
                                          api.LayeredWindowsAvailable(), api.ThemeLibraryLoaded()),
              c.looksForIt);
    // The recorded calls show that the constructor itself followed the rule, not just that the
    // function returns the expected answer.
    const bool askedForMsimg32 =
        std::find(system.calls.begin(), system.calls.end(), "Load msimg32.dll") != system.calls.end();
    EXPECT_EQ(askedForMsimg32, c.looksForIt);
    EXPECT_EQ(api.TransparentBltAvailable(), c.available);
    EXPECT_EQ(api.TransparentBltProc() != nullptr, c.available);
  }
}

TEST(WinApiBindingTest, MissingLibrariesOnlyLeaveTheirFactsFalse) {
  FakeSystem system;
  system.libraries.clear();
  TovWinApi api(system);
  EXPECT_FALSE(api.LayeredWindowsAvailable());
  EXPECT_FALSE(api.ThemeLibraryLoaded());
  EXPECT_FALSE(api.TransparentBltAvailable());
  // A theme library that did not load is tried again at the next use.
  system.libraries["uxtheme.dll"];
  // Start-up's failed load left the handle null, so this second use calls Load again and now finds
  // the library.
  EXPECT_TRUE(api.AcquireThemeLibrary());
}

// The count runs 1, 2, 1, 0, stays at 0 on the extra release, then returns to 1 with a fresh load.
TEST(WinApiBindingTest, ThemeLibraryIsCountedAndUnloadedAtZero) {
  FakeSystem system;
  TovWinApi api(system);  // start-up holds one use
  EXPECT_EQ(api.ThemeLibraryUses(), 1);
  EXPECT_TRUE(api.AcquireThemeLibrary());
  api.ReleaseThemeLibrary();
  EXPECT_TRUE(api.ThemeLibraryLoaded());
  // Still 1 after two acquires: the second one only raised the count.
  EXPECT_EQ(system.LoadCount("uxtheme.dll"), 1);

  api.ReleaseThemeLibrary();
  EXPECT_FALSE(api.ThemeLibraryLoaded());
  EXPECT_EQ(system.LoadCount("uxtheme.dll"), 0);

  api.ReleaseThemeLibrary();  // below zero: nothing
  EXPECT_EQ(api.ThemeLibraryUses(), 0);
  EXPECT_EQ(system.LoadCount("uxtheme.dll"), 0);

  EXPECT_TRUE(api.AcquireThemeLibrary());
  EXPECT_EQ(system.LoadCount("uxtheme.dll"), 1);
}

TEST(WinApiBindingTest, ShutdownReleasesEveryRemainingUse) {
  FakeSystem system;
  {
    TovWinApi api(system);
    api.AcquireThemeLibrary();
    api.AcquireThemeLibrary();
  }
  EXPECT_EQ(system.LoadCount("uxtheme.dll"), 0);
  // Start-up's use and the two here make three, yet the library is freed once, when the last is
  // given back.
  EXPECT_EQ(std::count(system.calls.begin(), system.calls.end(), "Free uxtheme.dll"), 1);
}

// FakeSystem has no lock of its own. The threads reach its Load and Free only inside TovWinApi's
// lock, which thereby guards the recorded calls and load counts too.
TEST(WinApiBindingTest, ThemeLibraryUsesFromManyThreadsBalance) {
  FakeSystem system;
  TovWinApi api(system);
  api.ReleaseThemeLibrary();  // so that the threads load and unload it over and over
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      // Four threads make 8000 acquire and release pairs in all, so a lost update would leave the
      // count or the loads unbalanced.
      for (int i = 0; i < 2000; ++i) {
        api.AcquireThemeLibrary();
        api.ReleaseThemeLibrary();
      }
    });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(api.ThemeLibraryUses(), 0);
  EXPECT_FALSE(api.ThemeLibraryLoaded());
  EXPECT_EQ(system.LoadCount("uxtheme.dll"), 0);
}

}  // namespace
}  // namespace foliant::bitmap
