#pragma once
// One running program per book that serves itself: the first start
// publishes its window under the book's key (webserve/BookAddress.h); a
// second start of the same book finds it there, asks it to open its page
// again and ends, rather than serving the book a second time. The running
// book opens its own address: a start never opens an address it did not
// bind itself.

#include <windows.h>

#include <string>

namespace foliant::app {

// The message a running book is sent when it is started again.
UINT OpenPageMessage();

class TBookInstance {
 public:
  // Publishes Window under the key's digest while the object lives; a
  // name already taken (a book that started at the same moment) publishes
  // nothing.
  TBookInstance(const std::string& KeyDigest, HWND Window);
  ~TBookInstance();
  TBookInstance(const TBookInstance&) = delete;
  TBookInstance& operator=(const TBookInstance&) = delete;

 private:
  HANDLE FMapping = nullptr;
};

// Asks the book running under this key to open its page again (and lets it
// bring its window forward); false when none runs.
bool AskRunningBook(const std::string& KeyDigest);

}  // namespace foliant::app
