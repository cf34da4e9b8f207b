/*
 * Checks the name rules with tables of inputs and expected results. The first table runs each name
 * through both the list form and the disk form, so their differences show side by side; the second
 * covers payload names.
 */
#include "movie/binding/BindNames.h"

#include <gtest/gtest.h>

namespace foliant::movie::binding {
namespace {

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
  // The streamed name tells which row failed, since the loop goes on after a mismatch.
  for (const Case& c : cases) {
    EXPECT_EQ(ItemNameOf(c.name), c.item) << c.name;
    EXPECT_EQ(NormalisedLocalName(c.name), c.local) << c.name;
  }
}

// A payload item's name ends at its query, as on any web server, and only
// "\" and ":" separate.
TEST(BindNames, PayloadItemNameCutsTheQueryThenTakesTheLastPart) {
  // "a&b.png" stays whole because "&" does not start a query here. "x\y\z.jpg?v=a:b" fixes the
  // order: splitting before the cut would give "b".
  const struct {
    const char* rest;
    const char* item;
  } cases[] = {
      {"pages/p1.jpg", "pages/p1.jpg"},
      {"data.xml?nocache=1", "data.xml"},
      {"a&b.png", "a&b.png"},
      {"x\\y\\z.jpg?v=a:b", "z.jpg"},
      {"c:pic.png", "pic.png"},
      {"100%.jpg", "100%.jpg"},
  };
  for (const auto& c : cases) EXPECT_EQ(PayloadItemNameOf(c.rest), c.item) << c.rest;
}

}  // namespace
}  // namespace foliant::movie::binding
