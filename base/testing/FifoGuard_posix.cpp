#include "base/testing/FifoGuard.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <stdexcept>

namespace foliant::testing {

bool EndsWithoutAWriter(const std::filesystem::path& Fifo, const std::function<void()>& Work) {
  std::error_code ec;
  std::filesystem::remove(Fifo, ec);
  if (::mkfifo(Fifo.c_str(), 0600) != 0) throw std::runtime_error("cannot make a FIFO at " + Fifo.string());
  std::future<void> done = std::async(std::launch::async, Work);
  // Far longer than a refusal takes: only a reader stuck on the FIFO is late.
  if (done.wait_for(std::chrono::seconds(10)) == std::future_status::ready) {
    done.get();
    return true;
  }
  // A waiting reader lets a writer open without waiting; closing it at once
  // gives the reader an empty file.
  const int writer = ::open(Fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (writer >= 0) ::close(writer);
  done.wait();
  return false;
}

}  // namespace foliant::testing
