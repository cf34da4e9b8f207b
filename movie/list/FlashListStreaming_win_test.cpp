// A stored list read from an RCDATA resource of the running program
// (testing/StoredLists.rc carries testing/movies.list as MOVIES).
#include <gtest/gtest.h>

#include <string>

#include "base/Errors.h"
#include "movie/list/FlashListStreaming.h"

namespace foliant::movie::list {
namespace {

// Covers the whole way from resource to entries: the bytes are copied into a stream and read as
// any stored list.
TEST(FlashListResource, LoadsTheListOfTheResource) {
  const auto list = LoadFlashListFromResource("MOVIES");
  EXPECT_EQ(list->Name(), "Movies");
  ASSERT_EQ(list->Flashs()->Count(), 3);
  const TovFlashStream* intro = list->FindByName("intro.SWF");
  ASSERT_NE(intro, nullptr);
  EXPECT_EQ(intro->Index(), 0);
  EXPECT_EQ(intro->Tag(), 1);
  // The length is given because the last byte is a zero, which a plain literal would drop.
  EXPECT_EQ(intro->MovieStream().View(), std::string("FWS\x0A\x00", 5));
  EXPECT_EQ(list->FindByName("(empty)")->Index(), 1);
  EXPECT_EQ(list->Flashs()->Items(2)->FlashStore(), "Page.HTML");
  EXPECT_EQ(list->Flashs()->Items(2)->MovieStream().View(), "<p>");
}

// The resource is named MOVIES; the lookup by FindResourceA ignores case, so "movies" finds it
// too.
TEST(FlashListResource, ResourceNamesIgnoreLetterCaseAsWindowsDoes) {
  TovFlashList list(nullptr);
  ReadFlashListFromResource("movies", list);
  EXPECT_EQ(list.Flashs()->Count(), 3);
}

// The exception is thrown before any reading starts, and its text is built from the bare resource
// name.
TEST(FlashListResource, MissingResourceIsReported) {
  try {
    LoadFlashListFromResource("NO_SUCH_LIST");
    FAIL() << "loaded";
  } catch (const EResNotFound& e) {
    EXPECT_STREQ(e.what(), "Resource NO_SUCH_LIST not found");
  }
}

}  // namespace
}  // namespace foliant::movie::list
