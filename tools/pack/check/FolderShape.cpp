/*
 * Judges the outer shape of a book's folder before its names are looked at. One check walks the
 * disk to spot a folder wrapped around the real one; the other works on movie bytes already loaded
 * and passes the strings it reads on to its caller. They share no state, and each reports through
 * findings.
 */
#include "tools/pack/check/FolderShape.h"

#include <system_error>

#include "base/Utf8Path.h"
#include "tools/pack/check/NameCheck.h"

namespace foliant::pack::check {

namespace fs = std::filesystem;

namespace {

std::string Lowered(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

}  // namespace

std::optional<TCheckFinding> NestedFolder(const fs::path& folder) {
  std::error_code ec;
  std::optional<fs::path> inner;
  // The error_code overloads make a folder that cannot be listed end the loop, so it gives no
  // finding instead of an exception.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (IsSystemLeftover(Utf8FromPath(it->path().filename()))) continue;
    // A second entry or a lone file settles it: "Book" beside desktop.ini goes on, "Book" beside
    // readme.txt stops here.
    if (inner || !it->is_directory(ec)) return std::nullopt;
    inner = it->path();
  }
  if (ec || !inner) return std::nullopt;
  for (fs::directory_iterator it(*inner, ec), end; !ec && it != end; it.increment(ec)) {
    if (Lowered(Utf8FromPath(it->path().filename())) == "book.swf" && !it->is_directory(ec)) {
      const std::string name = Utf8FromPath(inner->filename());
      return TCheckFinding{TFindingLevel::Warning, "", 0,
                           "the folder holds only the folder \"" + name +
                               "\", which holds book.swf: that folder is the book's folder; give \"" + name +
                               "\" instead"};
    }
  }
  return std::nullopt;
}

std::vector<TCheckFinding> CheckMovie(const std::optional<std::string>& movie, TMovieStrings& strings) {
  if (!movie)
    return {{TFindingLevel::Error, "", 0,
             "there is no book.swf, the movie the book plays: the book's folder holds it at its top"}};
  if (!LooksLikeMovie(*movie))
    return {{TFindingLevel::Error, "book.swf", 0,
             "this is no movie (a movie begins with FWS, CWS or ZWS); export the book's movie as book.swf again"}};
  // Assigned only once the signature has passed, so after either error above the caller's strings
  // are as they were. After the warning below they hold what was read before the fault.
  strings = ReadMovieStrings(*movie);
  if (strings.Unreadable)
    return {{TFindingLevel::Warning, "book.swf", 0,
             "the movie cannot be read to its end (" + *strings.Unreadable +
                 "), so the names it asks for are checked only as far as it could be read"}};
  return {};
}

}  // namespace foliant::pack::check
