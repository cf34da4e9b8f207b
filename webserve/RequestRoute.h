#pragma once
// Where a request of the book's page goes, decided on the request's target
// and on whether the book holds an item of the name asked. The page lives at
// "/", Ruffle's files under "/ruffle/", and the book under "/book/": the
// movie's base, so that a name the movie asks for arrives as "/book/"
// followed by that name, as it would follow the player's virtual base. What
// a name below the book gets is the rule every web reader of a book shares
// (names/WebRequest.h).

#include <functional>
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

// The route of a request target ("/book/pages/p1.png?x"): the query is not
// part of the name. HasItem tells whether the book holds an item of a name
// (UTF-8, as asked); without it the book holds none.
TRoute RouteRequest(std::string_view Target, const std::function<bool(const std::string&)>& HasItem = {});

}  // namespace foliant::webserve
