/*
 * Turns a book's opening mode and size into a window state, then that state and the port into
 * browser arguments, keeping nothing between calls.
 */
#include "webserve/PageWindow.h"

namespace foliant::webserve {

TPageWindow PageWindowOf(int32_t OpenMode, int32_t Width, int32_t Height) {
  TPageWindow window;
  switch (OpenMode) {
    case 1:
      // Both sides must pass or neither is taken: 800 by 50 leaves 765 by 541, not 800 by 541.
      if (Width >= kSmallestWindowSide && Width <= kLargestWindowSide && Height >= kSmallestWindowSide &&
          Height <= kLargestWindowSide) {
        window.Width = Width;
        window.Height = Height;
      }
      break;
    case 2: window.Mode = TPageWindow::TMode::Maximized; break;
    case 3: window.Mode = TPageWindow::TMode::FullScreen; break;
    default: break;
  }
  return window;
}

std::string PageUrl(uint16_t Port) { return "http://127.0.0.1:" + std::to_string(Port) + "/"; }

std::vector<std::string> AppWindowArguments(uint16_t Port, const TPageWindow& Window) {
  std::vector<std::string> args{"--app=" + PageUrl(Port)};
  switch (Window.Mode) {
    case TPageWindow::TMode::Sized:
      // Width and height travel in one argument, so the designed window gives
      // "--window-size=765,541"; the other modes send no size.
      args.push_back("--window-size=" + std::to_string(Window.Width) + "," + std::to_string(Window.Height));
      break;
    case TPageWindow::TMode::Maximized: args.push_back("--start-maximized"); break;
    case TPageWindow::TMode::FullScreen: args.push_back("--start-fullscreen"); break;
  }
  return args;
}

}  // namespace foliant::webserve
