/*
 * Derives a book's key and page window from its configuration item and its file name. The item is
 * read once through the source, so a folder and a packed book take the same path, and the text is
 * then searched for each element. A configuration that is missing, too large or cut short becomes
 * empty text, so the book is still described, by its file name and the default window.
 */
#include "tools/pack/serve/ServedBook.h"

#include <algorithm>

#include "base/IntegerText.h"
#include "base/Utf8Path.h"
#include "payload/BookFiles.h"
#include "tools/pack/DropFolder.h"
#include "tools/pack/resources/ExeCaption.h"
#include "webserve/BookAddress.h"

namespace foliant::pack::serve {

namespace {

// Far beyond any configuration; a larger item is not read for one.
constexpr int64_t kMaxConfig = 1 << 20;

std::string ConfigText(const webserve::TBookSource& Source) {
  const std::optional<payload::TExeItemRegion> region = Source.Find(payload::kBookConfig);
  // The size is checked before the string is allocated; an item of exactly 1048576 bytes is still
  // read.
  if (!region || region->Size > kMaxConfig) return {};
  std::string text(static_cast<size_t>(region->Size), '\0');
  size_t done = 0;
  while (done < text.size()) {
    const size_t got = region->File->ReadAt(region->Offset + static_cast<int64_t>(done), text.data() + done,
                                            text.size() - done);
    // ReadAt may give less than asked, hence the loop, but nothing at all means no progress. Part
    // of a configuration is then dropped whole.
    if (got == 0) return {};
    done += got;
  }
  return text;
}

// As the player opens its window: with any of the four elements missing it
// applies none of them, and its window stays as designed.
webserve::TPageWindow WindowOf(const std::string& xml) {
  const std::optional<std::string> caption = resources::ReadExeCaption(xml),
                                   mode = resources::ReadExeConfigText(xml, "WindowOpenMode"),
                                   width = resources::ReadExeConfigText(xml, "WindowOpenWidth"),
                                   height = resources::ReadExeConfigText(xml, "WindowOpenHeight");
  if (!caption || !mode || !width || !height) return {};
  return webserve::PageWindowOf(IntegerTextOr(*mode, 2), IntegerTextOr(*width, 800), IntegerTextOr(*height, 600));
}

}  // namespace

TServedBook DescribeServedBook(const webserve::TBookSource& Source, const std::filesystem::path& Book, bool IsFolder) {
  const std::string xml = ConfigText(Source);
  // A folder Atlas is named Atlas.exe here, so both forms of the book give BookKey the same name.
  const std::string fileName = Utf8FromPath((IsFolder ? DroppedFolderBook(Book) : Book).filename());
  TServedBook served;
  served.Key = webserve::BookKey(resources::ReadExeConfigText(xml, "BookId").value_or(""),
                                 resources::ReadExeCaption(xml).value_or(""), fileName);
  served.Window = WindowOf(xml);
  return served;
}

}  // namespace foliant::pack::serve
