#pragma once
// What a getURL action of frame 1 asks the control to do, and where a
// relative name points once it is resolved against the asking movie's URL.

#include <string>
#include <string_view>

#include "standin/swf/SwfReader.h"

namespace standin::swf {

struct UrlRequest {
  enum class Kind {
    FsCommand,  // "FSCommand:" + command; the target is the argument text
    LoadLayer,  // a file loaded into layer N by the target "_levelN"
    Ignored,    // anything else: windows, frames, browser targets
  };
  Kind What = Kind::Ignored;
  std::string Command;  // FsCommand
  std::string Args;     // FsCommand
  int Layer = -1;       // LoadLayer
  std::string Url;      // LoadLayer, as written in the movie
};

UrlRequest ClassifyGetUrl(const GetUrl& action);

// Resolves `reference` against `base` as a browser would: a reference with a
// scheme stays as it is, "/x" replaces the base's path, anything else
// replaces the base's last path segment; "." and ".." segments are removed.
// A base without any "/" (a bare name) leaves the reference unchanged.
std::string ResolveUrl(std::string_view base, std::string_view reference);

}  // namespace standin::swf
