// A stand-in for the player when only its payload matters: prints the path
// it runs from and exits with 0 when its own payload (or that of the book
// named as its argument, an ANSI name) names book.swf, 1 when it does not.
#include <cstdio>

#include "base/AppPath.h"
#include "payload/ExeItems.h"

int main(int argc, char** argv) {
  std::printf("%s\n", foliant::GetAppFileName().c_str());
  return foliant::payload::GetExeItemStream("book.swf", argc > 1 ? argv[1] : "") ? 0 : 1;
}
