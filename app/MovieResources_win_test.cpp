// The movies that foliant.exe carries: each RCDATA resource under its name
// and language, the same bytes as the file the build made.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "base/AppPath.h"

namespace foliant::app {
namespace {

constexpr WORD kEnglishUs = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);  // 1033
constexpr WORD kNeutral = MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL);

class MovieResources : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    FModule = LoadLibraryExA(GetAppDirFile("foliant.exe").c_str(), nullptr,
                             LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  }
  static void TearDownTestSuite() {
    if (FModule) FreeLibrary(FModule);
    FModule = nullptr;
  }

  // The resource's bytes, or nothing when it is missing in that language.
  static std::string Resource(const char* Name, WORD Language) {
    HRSRC found = FindResourceExA(FModule, MAKEINTRESOURCEA(10), Name, Language);  // RT_RCDATA
    if (!found) return {};
    HGLOBAL loaded = LoadResource(FModule, found);
    const char* bytes = static_cast<const char*>(LockResource(loaded));
    return std::string(bytes, SizeofResource(FModule, found));
  }

  // The file the build made, read through Wine's drive for the root.
  static std::string BuiltMovie(const std::string& File) {
    std::ifstream in("Z:" FOLIANT_MOVIES_DIR "/" + File, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  static inline HMODULE FModule = nullptr;
};

TEST_F(MovieResources, EachMovieIsItsFileUnderItsNameAndLanguage) {
  ASSERT_NE(FModule, nullptr);
  struct Case {
    const char* Name;
    WORD Language;
    const char* File;
    const char* Signature;
  };
  const Case cases[] = {
      {"FLVPLAYBACK", kEnglishUs, "flvplayback.swf", "CWS\x08"},
      {"CLEAROVERALL", kEnglishUs, "clearoverall.swf", "CWS\x08"},
      {"STEEL", kNeutral, "steel.swf", "CWS\x08"},
      {"MOJAVE", kNeutral, "mojave.swf", "CWS\x08"},
      {"SETVOLUME", kNeutral, "setvolume.swf", "FWS\x06"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string bytes = Resource(c.Name, c.Language);
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(bytes.substr(0, 4), std::string(c.Signature, 4));
    EXPECT_EQ(bytes, BuiltMovie(c.File));
  }
}

TEST_F(MovieResources, TheVolumeMovieHoldsItsLevelAtByte99) {
  const std::string bytes = Resource("SETVOLUME", kNeutral);
  ASSERT_GE(bytes.size(), 103u);
  int32_t level = 0;
  std::memcpy(&level, bytes.data() + 99, 4);
  EXPECT_EQ(level, 85);
}

TEST_F(MovieResources, TheNameLookupOfTheBindingFindsEveryMovie) {
  // The binding looks a name up without a language, as FindResource does.
  for (const char* name : {"flvplayback", "CLEAROVERALL", "Steel", "mojave", "SETVOLUME"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(FindResourceA(FModule, name, MAKEINTRESOURCEA(10)), nullptr);
  }
}

}  // namespace
}  // namespace foliant::app
