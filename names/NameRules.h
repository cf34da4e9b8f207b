#pragma once
// How a name that a movie asks for is read, in one place for every reader of
// such names: the player's binding, the book's web server, the web edition's
// plan and (through the lists its names.json carries) its service worker.
// Narrow names are bytes in the book's code page; the rules below look only
// at ASCII, which every code page a book can use keeps as it is.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace foliant::names {

// The extensions the player serves, found as case-sensitive substrings
// anywhere in the name. Only ADF's is listed in both cases, so "movie.SWF"
// is refused.
inline constexpr std::array<std::string_view, 13> kAcceptedExtensions{
    ".swf", ".flv", ".xml", ".jpg", ".gif", ".zip", ".bin", ".png", ".mp3", ".ogg", ".txt", ".adf", ".ADF"};

bool HasAcceptedExtension(std::string_view Name);

// The only escapes the player decodes, in this order, after it has lowered
// the name: in the names it looks for in its stored list and beside the
// program, never in a payload item's name.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kNameEscapes{{
    {"%3f", "?"}, {"%3d", "="}, {"%26", "&"}, {"%20", " "}, {"%2d", "-"}, {"%2f", "/"}}};

std::string DecodeNameEscapes(std::string Text);

// Where a query begins. A payload item's name ends before the first "?", as
// it does in every web server; the names looked for in the stored list and
// beside the program end before the first "&" as well.
inline constexpr char kQueryMark = '?';
inline constexpr std::string_view kListAndFileQueryMarks = "&?";

std::string_view WithoutQuery(std::string_view Name);

// The text before the last "."; the name itself when it has none.
std::string StripExtension(std::string_view Name);

// The player's own movie that a name asks for, by the resource lookup's
// rule: the name without its extension is the movie's name, ASCII letter
// case ignored ("Steel.swf" and "steel.jpg" both name steel). Its index in
// kPlayerMovies; none for any other name.
std::optional<size_t> PlayerMovieOf(std::string_view Name);

// A name of a file below a folder: no empty part, no "." or "..", no "\" or
// ":" (which the player takes as separators), no NUL.
bool IsPlainRelativeName(std::string_view Name);

}  // namespace foliant::names
