/*
 * Decides from an Accept-Encoding header whether gzip may be sent. AcceptsGzip splits the header
 * at commas, and Refused looks through each item's parameters for a zero weight.
 */
#include "webserve/AcceptEncoding.h"

#include <cctype>
#include <string>

namespace foliant::webserve {

namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  // tolower is undefined for negative values, which a plain char can hold, hence the cast.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The weight "q=0", "q=0.0", "q=0.000" refuses; any other (or none) takes.
bool Refused(std::string_view params) {
  // The first q parameter decides: "q=0.5" reaches the 5 and is taken, "q=0.0" is refused, and an
  // empty value is taken.
  while (!params.empty()) {
    const size_t semi = params.find(';');
    const std::string param = Lower(Trim(params.substr(0, semi)));
    params = semi == std::string_view::npos ? std::string_view() : params.substr(semi + 1);
    if (param.rfind("q=", 0) != 0) continue;
    const std::string_view value = std::string_view(param).substr(2);
    if (value.empty() || value[0] != '0') return false;
    for (char c : value.substr(1))
      if (c != '.' && c != '0') return false;
    return true;
  }
  return false;
}

}  // namespace

bool AcceptsGzip(std::string_view Header) {
  bool named = false, namedTaken = false, anyTaken = false;
  while (!Header.empty()) {
    const size_t comma = Header.find(',');
    const std::string_view item = Header.substr(0, comma);
    Header = comma == std::string_view::npos ? std::string_view() : Header.substr(comma + 1);
    const size_t semi = item.find(';');
    const std::string coding = Lower(Trim(item.substr(0, semi)));
    const bool taken = !Refused(semi == std::string_view::npos ? std::string_view() : item.substr(semi + 1));
    if (coding == "gzip" || coding == "x-gzip") {
      named = true;
      namedTaken = namedTaken || taken;
    } else if (coding == "*") {
      anyTaken = anyTaken || taken;
    }
  }
  // A coding listed by name outweighs "*": "gzip;q=0, *" gives false, "br, *" true, and an empty
  // header false.
  return named ? namedTaken : anyTaken;
}

}  // namespace foliant::webserve
