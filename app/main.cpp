// The player's entry. For now it only proves that the running executable
// finds its own payload; the main window comes with the application shell.
#include <windows.h>

#include "payload/ExeItems.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const auto movie = foliant::GetExeItemStream("book.swf");
  return movie ? 0 : 1;
}
