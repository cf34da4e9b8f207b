/*
 * Turns a TShelfManifest into lines of tab-separated text and back. The writer puts each book's
 * record ahead of its files, and the reader relies on that: a file record must name a book already
 * read. Fields are escaped on the way out; on the way in a line is split at its tabs first and
 * unescaped after. Reading is all or nothing, so one bad line discards everything gathered before
 * it.
 */
#include "tools/pack/web/ShelfManifest.h"

#include <charconv>
#include <vector>

namespace foliant::pack::web {

namespace {

// The reader wants this line exactly, so text that begins "foliant-shelf 2" is refused whole.
constexpr std::string_view kFirstLine = "foliant-shelf 1";

// "%" has to be escaped too: a caption that really holds "%09" would otherwise read back as a tab.
// It is written as "%2509".
std::string Escaped(std::string_view field) {
  std::string out;
  for (const char c : field) {
    switch (c) {
      case '%': out += "%25"; break;
      case '\t': out += "%09"; break;
      case '\n': out += "%0A"; break;
      case '\r': out += "%0D"; break;
      default: out += c;
    }
  }
  return out;
}

std::optional<std::string> Unescaped(std::string_view field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '%') {
      out += field[i];
      continue;
    }
    // Two characters must follow the "%". In "A%2" it stands at 1 of 3 characters, 1 + 2 >= 3, and
    // the field is refused.
    if (i + 2 >= field.size()) return std::nullopt;
    const std::string_view hex = field.substr(i + 1, 2);
    // Only the four escapes that Escaped writes are known, in its upper case: "%41" and "%0a" are
    // both refused.
    if (hex == "25") out += '%';
    else if (hex == "09") out += '\t';
    else if (hex == "0A") out += '\n';
    else if (hex == "0D") out += '\r';
    else return std::nullopt;
    // Passes the two digits, and the loop's own step passes the "%". What an escape yields is not
    // read again, so "%2509" gives the text "%09" and no tab.
    i += 2;
  }
  return out;
}

// Empty fields are kept, so a book with no icon still has six. Even an empty line gives one field,
// which is why the reader may look at fields[0] unchecked. The views point into the caller's text.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

// A path below the shelf: "/"-separated parts, none empty, "." or "..",
// no backslash or drive colon.
bool PlainPath(const std::string& path) {
  if (path.empty() || path.find_first_of("\\:") != std::string::npos) return false;
  size_t start = 0;
  for (;;) {
    const size_t slash = path.find('/', start);
    const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    // An empty part also stands for a leading, trailing or doubled slash: "/etc/passwd" begins
    // with one and is refused.
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string::npos) return true;
    start = slash + 1;
  }
}

}  // namespace

std::string WriteShelfManifest(const TShelfManifest& manifest) {
  std::string out(kFirstLine);
  out += '\n';
  for (const std::string& path : manifest.Shared) out += "shared\t" + Escaped(path) + "\n";
  // The set and the map iterate in sorted order, so equal manifests give equal text. The folder
  // written is the map's key, and the reader fills Book.Folder from it, so the two must agree for
  // a manifest to read back equal.
  for (const auto& [folder, entry] : manifest.Books) {
    const TShelfBook& b = entry.Book;
    out += "book\t" + Escaped(folder) + "\t" + Escaped(b.Caption) + "\t" + std::to_string(b.Size) + "\t" +
           Escaped(b.Digest) + "\t" + Escaped(b.Icon) + "\n";
    for (const std::string& path : entry.Files) out += "file\t" + Escaped(folder) + "\t" + Escaped(path) + "\n";
  }
  return out;
}

std::optional<TShelfManifest> ReadShelfManifest(std::string_view text) {
  TShelfManifest manifest;
  bool first = true;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    if (end == std::string_view::npos) return std::nullopt;  // every line ends, the last too
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (first) {
      if (line != kFirstLine) return std::nullopt;
      first = false;
      continue;
    }
    // Split before unescaping, or an escaped tab in a caption would count as a separator.
    std::vector<std::string> fields;
    for (const std::string_view raw : Fields(line)) {
      const auto field = Unescaped(raw);
      if (!field) return std::nullopt;
      fields.push_back(*field);
    }
    const std::string& kind = fields[0];
    // A known kind with the wrong number of fields matches no branch and ends at the refusal
    // below.
    if (kind == "shared" && fields.size() == 2) {
      if (!PlainPath(fields[1])) return std::nullopt;
      manifest.Shared.insert(fields[1]);
    } else if (kind == "book" && fields.size() == 6) {
      const std::string& folder = fields[1];
      // A folder is a single path part. A second record for the same one is refused, since it
      // would replace the first book while the files already listed stayed.
      if (!PlainPath(folder) || folder.find('/') != std::string::npos || manifest.Books.count(folder))
        return std::nullopt;
      // The members go in the struct's order, where the icon comes before the digest; in the line
      // the digest is field 4 and the icon field 5.
      TShelfBook book{folder, fields[2], 0, fields[5], fields[4]};
      const auto [end, error] = std::from_chars(fields[3].data(), fields[3].data() + fields[3].size(), book.Size);
      // from_chars stops at the first character that is no digit and reports no error, so "1x"
      // gives 1 and only the end pointer shows the rest. A number too large for int64_t sets the
      // error; "-1" parses and needs its own test.
      if (error != std::errc() || end != fields[3].data() + fields[3].size() || book.Size < 0) return std::nullopt;
      if (!book.Icon.empty() && !book.Icon.starts_with(folder + "/")) return std::nullopt;
      manifest.Books[folder].Book = std::move(book);
    } else if (kind == "file" && fields.size() == 3) {
      const auto entry = manifest.Books.find(fields[1]);
      // The slash in the prefix matters: without it "atlas-2/index.html" would pass as a file of
      // "atlas".
      if (entry == manifest.Books.end() || !PlainPath(fields[2]) || !fields[2].starts_with(fields[1] + "/"))
        return std::nullopt;
      entry->second.Files.insert(fields[2]);
    } else {
      return std::nullopt;
    }
  }
  // Empty text never enters the loop and is refused here, while the first line alone reads as a
  // manifest with no books.
  if (first) return std::nullopt;
  return manifest;
}

}  // namespace foliant::pack::web
