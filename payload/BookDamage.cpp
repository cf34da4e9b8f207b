/*
 * Turns the exception a trial read of a book throws into advice for its user, after ruling out a
 * file that merely carries no book.
 */
#include "payload/BookDamage.h"

#include <cstring>

#include "payload/ExeExtReader.h"
#include "payload/ProgramExtent.h"

namespace foliant::payload {

std::string DamagedBookText(const std::string& bookName, const std::exception& refusal) {
  const char* detail = refusal.what();
  std::string what;
  // Told apart by text; anything else, such as "Range check error" for a negative item count, gets
  // the last wording.
  if (std::strcmp(detail, kNoExtentSection) == 0)
    what = " is damaged or incomplete: the list of the files it carries, kept at its end, is missing. "
           "It may have been cut short while it was copied or downloaded, or it is no book at all.";
  else if (std::strcmp(detail, kContentInvalid) == 0)
    what = " is damaged: the files it carries no longer match the check they were written with.";
  else
    what = " is damaged: the list of the files it carries cannot be read.";
  return bookName + what + " Copy it again from where it came from; if you made it, build it again. (" + detail +
         ")";
}

std::optional<std::string> BookDamage(const std::filesystem::path& Book, const std::string& bookName) {
  try {
    TExeExtReader reader(Book);
    return std::nullopt;
  } catch (const std::bad_alloc&) {
    // Must precede the std::exception handler, which would report exhausted memory as damage.
    return std::nullopt;  // nothing known of the book
  } catch (const std::exception& refusal) {
    const std::unique_ptr<TReadOnlyFile> file = OpenReadOnlyPathWithRetry(Book);
    if (!file) return std::nullopt;
    const std::optional<int64_t> extent = ProgramExtent(*file);
    // With an extent of 1000, a 1000-byte file is bare and a 1001-byte one damaged; an unknown
    // extent also counts as damage.
    if (extent && file->Size() <= *extent) return std::nullopt;  // a bare player
    return DamagedBookText(bookName, refusal);
  }
}

}  // namespace foliant::payload
