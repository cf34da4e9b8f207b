#pragma once
// The page opened as an app window of a Chromium-family browser (Edge,
// Chrome, Chromium): a window of its own, without tabs or an address bar,
// sized as the book's window would be. Its command line is made of our own
// text only: the loopback address with the port the server bound, and
// numbers; the book's caption reaches the window through the page's title,
// never through the command line.

#include <cstdint>
#include <string>
#include <vector>

namespace foliant::webserve {

struct TPageWindow {
  enum class TMode { Sized, Maximized, FullScreen };
  TMode Mode = TMode::Sized;
  int Width = 765, Height = 541;  // the book's window as designed
};

// The sides of a window a screen can show, in pixels, which a sized
// window's width and height must lie within.
inline constexpr int32_t kSmallestWindowSide = 100, kLargestWindowSide = 16384;

// As ExeConfig.xml opens the book's window: 1 at its size, 2 maximised, 3
// full screen; any other mode, or a size outside what a screen can show,
// gives the window as designed.
TPageWindow PageWindowOf(int32_t OpenMode, int32_t Width, int32_t Height);

// "http://127.0.0.1:PORT/".
std::string PageUrl(uint16_t Port);

// The browser's arguments: the app window of the page at Port, its size or
// state.
std::vector<std::string> AppWindowArguments(uint16_t Port, const TPageWindow& Window);

}  // namespace foliant::webserve
