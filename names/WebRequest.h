#pragma once
// What a browser's request for a name below the book's folder gets, where
// the book is read through Ruffle (the book's own server, `serve`, and the
// web edition's worker, which reads the same lists from names.json). The
// movie's base is the book's folder, so a name the movie asks for arrives
// as it would follow the player's virtual base: the player's rules for such
// a name hold, as far as a browser lets them.
//
// Where a browser cannot do what the player does, the web answers less:
// the browser has already cut the query and the fragment, folded "." and
// ".." parts and turned "\" into "/", and it escapes what it must (a blank
// as %20), so every valid percent escape is decoded here, while the player
// decodes none in a payload item's name.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace foliant::names {

// The request path behind the book's folder with its percent escapes
// decoded; a "%" that begins no escape stays as it is (browsers send
// "100%.jpg" so). None for an escaped NUL.
std::optional<std::string> DecodeRequestPath(std::string_view Escaped);

enum class TWebAnswerKind {
  None,
  Item,         // Name: the item's name as asked, in UTF-8
  PlayerMovie,  // Movie: the index in kPlayerMovies
};

struct TWebAnswer {
  TWebAnswerKind Kind = TWebAnswerKind::None;
  std::string Name;
  size_t Movie = 0;
};

// The player's order for a name under its virtual base: no accepted
// extension, no answer; then the book's item of that name (letter case
// folded by HasItem's caller); then, for a name that names one of the
// player's own movies, that movie. The player serves the movies only to
// names asked without its base (a skin, say), and the book's item to the
// same name asked with it; a browser sends both alike, so the book's item
// wins and the movie answers where the book has none.
TWebAnswer AnswerBookRequest(std::string_view Escaped, const std::function<bool(const std::string&)>& HasItem);

// Whether a movie can ask a browser for the item of this name (UTF-8) at
// all: a browser would cut it at "?" or "#", drop its tabs and line breaks,
// fold its "." and ".." parts or its "\", or send a part of it that
// decodes to other text.
bool BrowserCanAsk(std::string_view Utf8Name);

}  // namespace foliant::names
