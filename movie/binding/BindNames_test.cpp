#include "movie/binding/BindNames.h"

#include <gtest/gtest.h>

namespace foliant::movie::binding {
namespace {

TEST(BindNames, StripExtensionCutsAtTheLastDot) {
  EXPECT_EQ(StripExtension("steel.swf"), "steel");
  EXPECT_EQ(StripExtension("a.b.swf"), "a.b");
  EXPECT_EQ(StripExtension("noext"), "noext");
  EXPECT_EQ(StripExtension("dir.d/file"), "dir");
}

TEST(BindNames, ItemNameAndLocalNameNormalise) {
  struct Case {
    const char* name;
    const char* item;
    const char* local;
  } cases[] = {
      {"http://h/Dir/Intro.SWF", "intro.swf", "http:\\\\h\\dir\\intro.swf"},
      {"file:///C|/Books/A%20B.swf?x=1", "a b.swf", "c:\\books\\a b.swf"},
      {"pages%2fp1.jpg&v=2", "p1.jpg", "pages\\p1.jpg"},
      {"C:\\x\\data.xml", "data.xml", "c:\\x\\data.xml"},
      // Only the six escapes: %41 stays.
      {"a%41%2d%3D1.txt", "a%41-=1.txt", "a%41-=1.txt"},
      {"/lead.png", "lead.png", "lead.png"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ItemNameOf(c.name), c.item) << c.name;
    EXPECT_EQ(NormalisedLocalName(c.name), c.local) << c.name;
  }
}

TEST(BindNames, AcceptedExtensionsAreCaseSensitiveSubstrings) {
  for (const char* name : {"book.swf", "data.xml?x=1", "name.swf.bak", "x.ADF", "x.adf", "a.mp3", "clip.flv"})
    EXPECT_TRUE(HasAcceptedExtension(name)) << name;
  for (const char* name : {"photo.jpeg", "movie.SWF", "x.Adf", "plain", "swf"})
    EXPECT_FALSE(HasAcceptedExtension(name)) << name;
}

}  // namespace
}  // namespace foliant::movie::binding
