#pragma once
// What serve needs to know of a book beyond its items: the key that gives
// it its own address (webserve/BookAddress.h), and the window its page
// opens in. A book folder is named as the book build makes of it
// (FOLDER.exe), so that the author's preview and the built book share one
// address, and with it what the movie saved.

#include <filesystem>
#include <string>

#include "webserve/BookSource.h"
#include "webserve/PageWindow.h"

namespace foliant::pack::serve {

struct TServedBook {
  std::string Key;
  webserve::TPageWindow Window;
};

// Book: the book file or folder Source serves; ExeConfig.xml is read from
// Source as the player reads it from the payload.
TServedBook DescribeServedBook(const webserve::TBookSource& Source, const std::filesystem::path& Book, bool IsFolder);

}  // namespace foliant::pack::serve
