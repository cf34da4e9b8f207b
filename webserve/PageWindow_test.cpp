/*
 * Runs each open mode and size through PageWindowOf and AppWindowArguments together and compares
 * the full argument list, so order and spelling count too.
 */
#include "webserve/PageWindow.h"


#include <gtest/gtest.h>

namespace foliant::webserve {
namespace {

// Modes 2 and 3 must drop the size 640 by 480 altogether, while the unknown modes 0 and 7 must
// replace it with the designed one. The bad sizes cover a negative, a zero and the largest 32-bit
// value.
TEST(PageWindow, TheBooksOpenModeSizesTheAppWindow) {
  const struct {
    int32_t mode, width, height;
    std::vector<std::string> args;
  } cases[] = {
      {1, 640, 480, {"--app=http://127.0.0.1:23456/", "--window-size=640,480"}},
      {2, 640, 480, {"--app=http://127.0.0.1:23456/", "--start-maximized"}},
      {3, 640, 480, {"--app=http://127.0.0.1:23456/", "--start-fullscreen"}},
      {0, 640, 480, {"--app=http://127.0.0.1:23456/", "--window-size=765,541"}},
      {7, 640, 480, {"--app=http://127.0.0.1:23456/", "--window-size=765,541"}},
      // Sizes no screen shows: the window as designed.
      {1, -640, 480, {"--app=http://127.0.0.1:23456/", "--window-size=765,541"}},
      {1, 640, 0, {"--app=http://127.0.0.1:23456/", "--window-size=765,541"}},
      {1, 2147483647, 480, {"--app=http://127.0.0.1:23456/", "--window-size=765,541"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AppWindowArguments(23456, PageWindowOf(c.mode, c.width, c.height)), c.args)
        << c.mode << " " << c.width << "x" << c.height;
}

}  // namespace
}  // namespace foliant::webserve
