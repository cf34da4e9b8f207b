/*
 * Checks the name rules one function at a time, on literal names and without files or shared
 * state. The loops stream the name into the failure message, so a failing entry can be told from
 * its neighbours. The movie numbers are positions in kPlayerMovies and must follow any change in
 * its order.
 */
#include "names/NameRules.h"

#include <gtest/gtest.h>

namespace foliant::names {
namespace {

TEST(NameRules, StripExtensionCutsAtTheLastDot) {
  EXPECT_EQ(StripExtension("steel.swf"), "steel");
  EXPECT_EQ(StripExtension("a.b.swf"), "a.b");
  EXPECT_EQ(StripExtension("noext"), "noext");
  // The cut looks for a dot alone and knows no folders: the last one here is in "dir.d".
  EXPECT_EQ(StripExtension("dir.d/file"), "dir");
}

TEST(NameRules, AcceptedExtensionsAreCaseSensitiveSubstrings) {
  for (const char* name : {"book.swf", "data.xml?x=1", "name.swf.bak", "x.ADF", "x.adf", "a.mp3", "clip.flv"})
    EXPECT_TRUE(HasAcceptedExtension(name)) << name;
  for (const char* name : {"photo.jpeg", "movie.SWF", "x.Adf", "plain", "swf"})
    EXPECT_FALSE(HasAcceptedExtension(name)) << name;
}

TEST(NameRules, OnlyTheSixEscapesAreDecoded) {
  // "%41" is a valid escape for "A", but it is not in the list and stays.
  EXPECT_EQ(DecodeNameEscapes("a%41%2d%3d1%20%26%3f%2f.txt"), "a%41-=1 &?/.txt");
  // Lower-case escapes only: the player lowers the name first.
  EXPECT_EQ(DecodeNameEscapes("a%2D.txt"), "a%2D.txt");
}

TEST(NameRules, APlayerMovieIsNamedByItsStemInAnyLetterCase) {
  const struct {
    const char* name;
    std::optional<size_t> movie;
  } cases[] = {
      {"flvplayback.swf", 0}, {"Steel.SWF", 2}, {"mojave.jpg", 3}, {"setvolume.swf", 4},
      {"pages/steel.swf", std::nullopt}, {"steel.swf.bak", std::nullopt}, {"steel2.swf", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(PlayerMovieOf(c.name), c.movie) << c.name;
}

TEST(NameRules, PlainRelativeNames) {
  for (const char* name : {"a.png", "pages/p1.jpg", "a b/c&d.png", "..a.png"}) EXPECT_TRUE(IsPlainRelativeName(name)) << name;
  for (const char* name : {"", "/a.png", "a//b.png", "a/./b.png", "../a.png", "a\\b.png", "c:a.png", "a/"})
    EXPECT_FALSE(IsPlainRelativeName(name)) << name;
  // The length is given because the bare literal would end at its NUL and leave "a", a plain name.
  EXPECT_FALSE(IsPlainRelativeName(std::string_view("a\0b.png", 7)));
}

}  // namespace
}  // namespace foliant::names
