/*
 * Supplies the retry loop with the real file open, a steady clock that wall-clock changes cannot
 * move, and a real sleep.
 */
#include "payload/ReadOnlyFile.h"

#include <thread>

namespace foliant::payload {

std::unique_ptr<TReadOnlyFile> OpenReadOnlyWithRetry(const std::string& fileName) {
  return OpenWithRetry([&] { return TReadOnlyFile::Open(fileName); },
                       [] { return std::chrono::steady_clock::now(); },
                       [](auto pause) { std::this_thread::sleep_for(pause); });
}

}  // namespace foliant::payload
