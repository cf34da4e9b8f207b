/*
 * Renders a list of books as a static HTML page and as JSON. Both writers pass the list through
 * ShelfOrder, so the page and the JSON agree on the order whatever order the caller has. The page
 * is kHead, one list item a book, then kTail, whose script filters by the data-caption attribute
 * that ShelfIndexHtml fills with folded text. Text from a book goes through HtmlText or
 * AppendJsonString before it joins the output, and a new field needs the same.
 */
#include "tools/pack/web/ShelfIndex.h"

#include <algorithm>
#include <cstdio>

#include "tools/pack/web/JsonText.h"
#include "tools/pack/web/ShelfNames.h"

namespace foliant::pack::web {

namespace {

// Both kinds of quote are escaped as well, so the result can stand inside an attribute and not
// only between tags. The input is read once and the output never read again, so the ampersand that
// begins an entity is not escaped a second time.
std::string HtmlText(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// Ends inside the open list, so that only list items may follow until kTail closes it. The ids
// "find" and "books" are what the script in kTail looks up.
constexpr std::string_view kHead = R"(<!doctype html>
<html lang="en"><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Books</title>
<style>
body { margin: 0 auto; max-width: 48rem; padding: 1rem; font: 1rem/1.4 system-ui, sans-serif; color: #222; background: #fafafa; }
h1 { font-size: 1.5rem; margin: 0 0 1rem; }
#find { box-sizing: border-box; width: 100%; font: inherit; padding: .5rem .75rem; margin-bottom: 1rem; border: 1px solid #bbb; border-radius: .4rem; }
ul { list-style: none; margin: 0; padding: 0; }
li a { display: flex; align-items: center; gap: .75rem; padding: .6rem .5rem; color: inherit; text-decoration: none; border-bottom: 1px solid #e4e4e4; }
li a:hover, li a:focus { background: #eef3fb; }
li img, li .none { width: 32px; height: 32px; flex: none; }
.caption { flex: 1; overflow-wrap: anywhere; }
.size { color: #666; font-size: .875rem; white-space: nowrap; }
</style>
</head><body>
<h1>Books</h1>
<input id="find" type="search" placeholder="Find a book" aria-label="Find a book" hidden>
<ul id="books">
)";

// Without scripts the whole list shows and the field stays hidden.
constexpr std::string_view kTail = R"(</ul>
<script>
(function () {
  var find = document.getElementById('find');
  var books = document.querySelectorAll('#books li');
  // Letter case and accents aside: "uber" finds "Über".
  function fold(text) { return text.normalize('NFD').replace(/[\u0300-\u036f]/g, '').toLowerCase(); }
  find.hidden = false;
  find.addEventListener('input', function () {
    var words = fold(find.value).split(/\s+/).filter(Boolean);
    books.forEach(function (li) {
      var caption = fold(li.getAttribute('data-caption'));
      li.hidden = !words.every(function (w) { return caption.indexOf(w) >= 0; });
    });
  });
})();
</script>
</body></html>
)";

}  // namespace

std::vector<TShelfBook> ShelfOrder(std::vector<TShelfBook> books) {
  std::stable_sort(books.begin(), books.end(), [](const TShelfBook& a, const TShelfBook& b) {
    const std::string la = FoldedToAscii(a.Caption), lb = FoldedToAscii(b.Caption);
    // The folder decides only between captions that fold alike, as "Atlas" and "atlas" do. Strings
    // compare by unsigned bytes, so a caption in Cyrillic, which folding leaves as UTF-8, stands
    // after those that begin with an ASCII letter.
    return la != lb ? la < lb : a.Folder < b.Folder;
  });
  return books;
}

std::string SizeText(int64_t bytes) {
  if (bytes < 1000) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
  static constexpr const char* kUnits[] = {"KB", "MB", "GB", "TB"};
  double value = static_cast<double>(bytes) / 1000;
  size_t unit = 0;
  // TB is the last unit: a larger value stays in it and just gets more digits.
  while (value >= 999.95 && unit + 1 < std::size(kUnits)) {
    value /= 1000;
    ++unit;
  }
  char text[32];
  // From 9.95 on, one decimal would round up to "10.0", so the decimal is dropped there: 9949
  // bytes give "9.9 KB" and 9950 give "10 KB".
  std::snprintf(text, sizeof text, value < 9.95 ? "%.1f %s" : "%.0f %s", value, kUnits[unit]);
  return text;
}

std::string ShelfIndexHtml(const std::vector<TShelfBook>& books) {
  std::string html(kHead);
  // ShelfOrder sorts a copy, and the caller's list keeps its own order.
  for (const TShelfBook& book : ShelfOrder(books)) {
    // The attribute holds the caption folded here, because the browser's own fold strips accents
    // but does not spell out letters such as "ß": a search for "strasse" finds "Straße" through
    // this. The visible caption further down stays as the book gave it.
    html += "<li data-caption=\"" + HtmlText(FoldedToAscii(book.Caption)) + "\"><a href=\"" + HtmlText(book.Folder) +
            "/\">";
    // The placeholder has the same 32 pixel box as an icon in the style sheet, which keeps the
    // captions in line. An icon's alt text is empty because the caption beside it already names
    // the book.
    html += book.Icon.empty() ? "<span class=\"none\"></span>"
                              : "<img src=\"" + HtmlText(book.Icon) + "\" alt=\"\" width=\"32\" height=\"32\">";
    html += "<span class=\"caption\">" + HtmlText(book.Caption) + "</span><span class=\"size\">" +
            SizeText(book.Size) + "</span></a></li>\n";
  }
  html += kTail;
  return html;
}

// Keys come in alphabetical order and the whole list on one line, so with distinct folders the
// same books give the same bytes in whatever order they are passed.
std::string ShelfJson(const std::vector<TShelfBook>& books) {
  std::string json = "{\"books\":[";
  bool first = true;
  for (const TShelfBook& book : ShelfOrder(books)) {
    if (!first) json += ',';
    first = false;
    json += "{\"caption\":";
    AppendJsonString(json, book.Caption);
    json += ",\"digest\":";
    // TShelfBook holds the bare hexadecimal; the name of the algorithm is added only here, so "ab"
    // becomes "sha256:ab".
    AppendJsonString(json, "sha256:" + book.Digest);
    json += ",\"folder\":";
    AppendJsonString(json, book.Folder);
    json += ",\"icon\":";
    // A book without an icon gets a JSON null, not an empty string that could be taken for a path.
    if (book.Icon.empty()) json += "null";
    else AppendJsonString(json, book.Icon);
    json += ",\"size\":" + std::to_string(book.Size) + "}";
  }
  json += "]}\n";
  return json;
}

}  // namespace foliant::pack::web
