/*
 * Sorts getURL actions into commands, layer loads and the rest, and resolves relative names
 * against a base URL. The two entry points are independent and keep no state: classifying hands
 * the URL on as written, so resolving it is a separate call. Resolving splits the base into a
 * prefix (scheme and host) and a path, merges the reference into the path and then removes the dot
 * segments.
 */
#include "standin/swf/UrlRequest.h"

#include <cctype>
#include <vector>

namespace standin::swf {
namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) !=
        std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

// "_level" followed by decimal digits only, within int range.
int LevelOf(std::string_view target) {
  constexpr std::string_view kLevel = "_level";
  if (!StartsWithNoCase(target, kLevel) || target.size() == kLevel.size()) return -1;
  long long n = 0;
  for (char c : target.substr(kLevel.size())) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
    // Checked after each digit, so n cannot overflow however long the target is: 2147483647 is
    // accepted, 2147483648 is not.
    if (n > 0x7FFFFFFF) return -1;
  }
  return int(n);
}

// Scheme per RFC 3986: a letter, then letters, digits, "+", "-", ".", then ":".
size_t SchemeLength(std::string_view url) {
  // The result counts the colon, so "http:" gives 5 and 0 means no scheme. A drive letter counts
  // as well: "C:/books" gives 2.
  if (url.empty() || !std::isalpha(static_cast<unsigned char>(url[0]))) return 0;
  for (size_t i = 1; i < url.size(); ++i) {
    const unsigned char c = url[i];
    if (c == ':') return i + 1;
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return 0;
  }
  return 0;
}

std::string RemoveDotSegments(std::string_view path) {
  // Split on "/", drop "." and let ".." eat the segment before it.
  std::vector<std::string_view> out;
  const bool absolute = !path.empty() && path[0] == '/';
  size_t at = absolute ? 1 : 0;
  bool trailingSlash = false;
  // The "<=" lets a path that ends in "/" yield one last empty segment; joining "a" and "" then
  // writes the slash back.
  while (at <= path.size()) {
    const size_t slash = path.find('/', at);
    const std::string_view seg = path.substr(at, slash == std::string_view::npos ? std::string_view::npos : slash - at);
    trailingSlash = slash != std::string_view::npos;
    if (seg == "..") {
      // At the top there is nothing to remove, so "/../x" becomes "/x".
      if (!out.empty()) out.pop_back();
      trailingSlash = true;
    } else if (seg == ".") {
      trailingSlash = true;
    } else {
      out.push_back(seg);
    }
    if (slash == std::string_view::npos) break;
    at = slash + 1;
  }
  std::string result = absolute ? "/" : "";
  for (size_t i = 0; i < out.size(); ++i) {
    if (i) result += '/';
    result += out[i];
  }
  // A path ending in a dot segment names a directory: "a/b/.." becomes "a/". An empty last segment
  // has already left its slash, so none is added.
  if (trailingSlash && !out.empty() && !out.back().empty()) result += '/';
  return result;
}

}  // namespace

UrlRequest ClassifyGetUrl(const GetUrl& action) {
  UrlRequest request;
  constexpr std::string_view kFsCommand = "FSCommand:";
  // Tested before the target, so "FSCommand:load" aimed at "_level1" is a command and not a layer
  // load.
  if (StartsWithNoCase(action.Url, kFsCommand)) {
    request.What = UrlRequest::Kind::FsCommand;
    request.Command = action.Url.substr(kFsCommand.size());
    request.Args = action.Target;
    return request;
  }
  const int layer = LevelOf(action.Target);
  if (layer >= 0 && !action.Url.empty()) {
    request.What = UrlRequest::Kind::LoadLayer;
    request.Layer = layer;
    request.Url = action.Url;
  }
  return request;
}

std::string ResolveUrl(std::string_view base, std::string_view reference) {
  if (SchemeLength(reference) > 0 || base.find('/') == std::string_view::npos)
    return std::string(reference);
  // Queries and fragments of the base never take part.
  base = base.substr(0, base.find_first_of("?#"));
  const size_t scheme = SchemeLength(base);
  size_t pathStart = scheme;
  if (base.substr(scheme, 2) == "//") {
    pathStart = base.find('/', scheme + 2);
    // A base with a host but no path is all prefix, and its path is empty.
    if (pathStart == std::string_view::npos) pathStart = base.size();
  }
  const std::string_view prefix = base.substr(0, pathStart);
  std::string_view basePath = base.substr(pathStart);
  if (!reference.empty() && reference[0] == '/') {
    if (reference.substr(0, 2) == "//")  // network-path reference: keep the scheme only
      return std::string(base.substr(0, scheme)) + std::string(reference);
    return std::string(prefix) + RemoveDotSegments(reference);
  }
  // Keep any query of the reference out of the dot-segment pass.
  const size_t tail = reference.find_first_of("?#");
  const std::string_view refPath = reference.substr(0, tail);
  const std::string_view refTail = tail == std::string_view::npos ? "" : reference.substr(tail);
  std::string merged;
  const size_t lastSlash = basePath.rfind('/');
  if (lastSlash == std::string_view::npos)
    merged = (prefix.size() > scheme ? "/" : "") + std::string(refPath);
  else
    merged = std::string(basePath.substr(0, lastSlash + 1)) + std::string(refPath);
  return std::string(prefix) + RemoveDotSegments(merged) + std::string(refTail);
}

}  // namespace standin::swf
