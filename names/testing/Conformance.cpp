/*
 * Turns the built-in conformance table into rows and prepares their two inputs: the directory text
 * a book would carry and the path a browser would send. Names stay UTF-8 in the rows and are
 * converted only for the directory text. Each call of ConformanceRows parses the table anew, so
 * callers share no state.
 */
#include "names/testing/Conformance.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>
#include <stdexcept>

#include "base/CodePage.h"

#include <sstream>

extern const char kConformanceTable[];  // names/conformance.json, made into the program

namespace foliant::names::testing {

namespace {

// A missing key gives an empty list, so a row may leave out "book" or "beside".
std::vector<std::string> Strings(const boost::property_tree::ptree& Row, const char* Key) {
  std::vector<std::string> out;
  if (const auto list = Row.get_child_optional(Key))
    for (const auto& [key, value] : *list) out.push_back(value.get_value<std::string>());
  return out;
}

// Throws instead of replacing a character, so a row cannot quietly test another name than the one
// written.
std::string InCodePage(const std::string& Utf8) {
  const std::optional<std::string> narrow = Utf8ToCodePage(Utf8, kConformanceCodePage);
  if (!narrow) throw std::runtime_error("not in the code page: " + Utf8);
  return *narrow;
}

// Takes the part by value to lower it. An escaped dot counts as a dot, so ".%2E" is a double one;
// an empty part or "..." is neither kind.
bool DotPart(std::string part, bool twice) {
  for (char& c : part)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  std::string dots;
  for (size_t i = 0; i < part.size();) {
    if (part[i] == '.') {
      dots += '.';
      ++i;
    } else if (part.compare(i, 3, "%2e") == 0) {
      dots += '.';
      i += 3;
    } else {
      return false;
    }
  }
  return dots == (twice ? ".." : ".");
}

}  // namespace

std::vector<TConformanceRow> ConformanceRows() {
  boost::property_tree::ptree table;
  std::istringstream text(kConformanceTable);
  boost::property_tree::read_json(text, table);
  std::vector<TConformanceRow> rows;
  for (const auto& [key, row] : table.get_child("rows")) {
    TConformanceRow r;
    r.What = row.get<std::string>("what");
    r.Book = Strings(row, "book");
    r.Beside = Strings(row, "beside");
    r.Asked = row.get<std::string>("asked");
    // The one single value a row may omit; the required ones throw when absent.
    r.Bare = row.get<bool>("bare", false);
    r.Player = row.get<std::string>("player");
    r.Web = row.get<std::string>("web");
    rows.push_back(std::move(r));
  }
  return rows;
}

std::string DirectoryText(const TConformanceRow& Row) {
  std::string text;
  for (const std::string& line : Row.Book) text += InCodePage(line) + "\r\n";
  return text;
}

std::string BrowserPath(const std::string& Asked) {
  std::string name = Asked.substr(0, Asked.find_first_of("?#"));
  std::string cleaned;
  for (char c : name) {
    if (c == '\t' || c == '\n' || c == '\r') continue;
    cleaned += c == '\\' ? '/' : c;
  }
  // Resolved against "/book/": an absolute path leaves it.
  std::vector<std::string> parts = {"book"};
  if (cleaned.starts_with("/")) parts.clear();
  size_t start = 0;
  for (;;) {
    const size_t end = cleaned.find('/', start);
    // Without a further slash, end is npos, and as a length that takes the rest.
    const std::string part = cleaned.substr(start, end == std::string::npos ? end : end - start);
    const bool last = end == std::string::npos;
    if (DotPart(part, true)) {
      // Going up from the root stays there: "../../a.png" becomes "/a.png".
      if (!parts.empty()) parts.pop_back();
      // A dot part at the end names a folder, and the empty part keeps its closing slash: "a/.."
      // gives "/book/".
      if (last) parts.emplace_back();
    } else if (DotPart(part, false)) {
      // The empty part before a leading slash is skipped below; other empty parts are kept, so
      // "a//b" keeps both slashes.
      if (last) parts.emplace_back();
    } else if (!(start == 0 && part.empty() && cleaned.starts_with("/"))) {
      parts.push_back(part);
    }
    if (last) break;
    start = end + 1;
  }
  std::string path;
  for (const std::string& part : parts) path += "/" + part;
  std::string escaped;
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (char c : path) {
    // Unsigned, because a negative char would count as a control character and spoil the index
    // into kHex. The byte 0xC3 gives "%C3": 12 picks "C", 3 picks "3".
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7F || std::string_view("\"<>`{}").find(c) != std::string_view::npos) {
      escaped += '%';
      escaped += kHex[u >> 4];
      escaped += kHex[u & 15];
    } else {
      escaped += c;
    }
  }
  return escaped;
}

}  // namespace foliant::names::testing
