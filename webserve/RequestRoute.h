#pragma once
// Where a request of the book's page goes, decided on the request's target
// alone. The page lives at "/", Ruffle's files under "/ruffle/", and the
// book under "/book/": the movie's base, so that a name the movie asks for
// arrives as "/book/" followed by that name, as it would follow the player's
// virtual base.

#include <string>
#include <string_view>

namespace foliant::webserve {

inline constexpr std::string_view kBookFolder = "/book/";

enum class TRouteKind {
  NotFound,
  Page,      // the page or one of its own files: Name is the embedded name
  Ruffle,    // Name is the file's name in Ruffle's folder
  Resource,  // one of the player's own movies: Name is its file name, lower case
  BookItem,  // Name is the item's name as the movie wrote it, in UTF-8
};

struct TRoute {
  TRouteKind Kind = TRouteKind::NotFound;
  std::string Name;
};

// The player's own movies, by the bare name a movie asks for: the text
// before the last "." names the resource, letter case ignored, as the
// player finds its resources; NotFound for any other name.
TRoute ResourceRoute(std::string_view Name);

// Percent escapes of a URL path decoded; nothing for a broken escape or
// an escaped NUL.
bool DecodePercent(std::string_view Text, std::string& Out);

// The route of a request target ("/book/pages/p1.png?x"): the query is not
// part of the name. A book name is taken as the player takes a name under its
// virtual base: refused without one of the extensions the player serves,
// one of its own movies when bare and named so, else the payload item of
// that name. A name that is not a plain relative path ("..", ".", an empty
// part, a "\" or ":") is no item's name and finds nothing.
TRoute RouteRequest(std::string_view Target);

}  // namespace foliant::webserve
