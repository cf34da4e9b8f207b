#include "webserve/RequestRoute.h"

#include <gtest/gtest.h>

namespace foliant::webserve {
namespace {

TEST(RequestRoute, FollowsThePlayersNameRulesAndOrder) {
  // Every name asked below the book is an item of it, but for the names no
  // request can reach and the names of the player's movies.
  const auto hasItem = [](const std::string& name) {
    return name != "FLVPLAYBACK.swf" && name != "clearOverAll.swf" && name != "Mojave.xml";
  };
  using K = TRouteKind;
  struct Case {
    const char* Target;
    TRouteKind Kind;
    const char* Name;
  };
  const Case cases[] = {
      {"/", K::Page, "index.html"},
      {"/index.html?x", K::Page, "index.html"},
      {"/page.js", K::Page, "page.js"},
      {"/ruffle/ruffle.js", K::Ruffle, "ruffle.js"},
      {"/ruffle/", K::NotFound, ""},
      {"/ruffle/a/b.js", K::NotFound, ""},
      {"/ruffle/..%2fx.js", K::NotFound, ""},
      {"/book/book.swf", K::BookItem, "book.swf"},
      {"/book/pages/p1.png?cache=1", K::BookItem, "pages/p1.png"},
      {"/book/pages/my%20page.png", K::BookItem, "pages/my page.png"},
      {"/book/pages/%C3%A9t%C3%A9.png", K::BookItem, "pages/\xC3\xA9t\xC3\xA9.png"},
      // a bare name naming one of the player's movies is that movie, whatever
      // its extension and letter case, where the book has no item of that
      // name; in a folder it is the book's own
      {"/book/FLVPLAYBACK.swf", K::Resource, "flvplayback.swf"},
      {"/book/clearOverAll.swf", K::Resource, "clearoverall.swf"},
      {"/book/Mojave.xml", K::Resource, "mojave.swf"},
      {"/book/skins/steel.swf", K::BookItem, "skins/steel.swf"},
      {"/book/steelish.swf", K::BookItem, "steelish.swf"},
      // the player answers only names with one of its extensions (exact case)
      {"/book/notes", K::NotFound, ""},
      {"/book/pages/P1.PNG", K::NotFound, ""},
      // no way out of the book's names
      {"/book/../secret.png", K::NotFound, ""},
      {"/book/%2e%2e/secret.png", K::NotFound, ""},
      {"/book/pages/../p1.png", K::NotFound, ""},
      {"/book/./p1.png", K::NotFound, ""},
      {"/book//etc/passwd.txt", K::NotFound, ""},
      {"/book/%2fetc/passwd.txt", K::NotFound, ""},
      {"/book/C:%5cboot.txt", K::NotFound, ""},
      {"/book/pages%5cp1.png", K::NotFound, ""},
      {"/book/p1.png%00.txt", K::NotFound, ""},
      // a "%" that begins no escape is the name's own, as browsers send it
      {"/book/p1%zz.png", K::BookItem, "p1%zz.png"},
      {"/book/100%.jpg", K::BookItem, "100%.jpg"},
      {"/book/p1%2", K::NotFound, ""},
      {"/book/", K::NotFound, ""},
      {"/etc/passwd.txt", K::NotFound, ""},
      {"/book.swf", K::NotFound, ""},
  };
  for (const Case& c : cases) {
    const TRoute route = RouteRequest(c.Target, hasItem);
    EXPECT_EQ(route.Kind, c.Kind) << c.Target;
    EXPECT_EQ(route.Name, c.Name) << c.Target;
  }
}

// The player serves a book's item to a name under its virtual base, and its
// own movie to the same name asked bare; a browser sends both alike, so the
// book's item wins.
TEST(RequestRoute, ABookItemWinsOverThePlayersMovieOfItsName) {
  const auto hasMojave = [](const std::string& name) { return name == "mojave.jpg"; };
  EXPECT_EQ(RouteRequest("/book/mojave.jpg", hasMojave).Kind, TRouteKind::BookItem);
  EXPECT_EQ(RouteRequest("/book/mojave.jpg").Kind, TRouteKind::Resource);
  EXPECT_EQ(RouteRequest("/book/steel.swf", hasMojave).Name, "steel.swf");
}

}  // namespace
}  // namespace foliant::webserve
