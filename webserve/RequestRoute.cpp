/*
 * Maps a request target to the page, a Ruffle file, a book item or a player movie; what fits none
 * gets an empty route. Book names are resolved by AnswerBookRequest, which is given HasItem for
 * the lookup.
 */
#include "webserve/RequestRoute.h"

#include "names/PlayerMovies.h"
#include "names/WebRequest.h"

namespace foliant::webserve {

TRoute RouteRequest(std::string_view Target, const std::function<bool(const std::string&)>& HasItem) {
  // The query is cut first, so "/?a=1" still gives the page.
  const std::string_view path = Target.substr(0, Target.find_first_of("?#"));
  if (path == "/" || path == "/index.html") return {TRouteKind::Page, "index.html"};
  if (path == "/page.js") return {TRouteKind::Page, "page.js"};
  if (path.starts_with("/ruffle/")) {
    const std::string_view name = path.substr(8);
    // Percent signs are refused, not decoded, so the name stays a single plain part without
    // separators.
    if (name.empty() || name.find_first_of("/\\%") != std::string_view::npos) return {};
    return {TRouteKind::Ruffle, std::string(name)};
  }
  if (!path.starts_with(kBookFolder)) return {};

  // Nothing here ever names a file on disk: an item of the book, or one of
  // the player's own movies.
  names::TWebAnswer answer = names::AnswerBookRequest(path.substr(kBookFolder.size()), HasItem);
  switch (answer.Kind) {
    case names::TWebAnswerKind::Item: return {TRouteKind::BookItem, std::move(answer.Name)};
    case names::TWebAnswerKind::PlayerMovie:
      return {TRouteKind::Resource, std::string(names::kPlayerMovies[answer.Movie]) + ".swf"};
    case names::TWebAnswerKind::None: break;
  }
  return {};
}

}  // namespace foliant::webserve
