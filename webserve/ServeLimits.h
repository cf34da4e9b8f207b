#pragma once
// What the server allows each connection, and how many at once: a program
// serves with the defaults; tests give short limits.

#include <chrono>
#include <cstddef>

namespace foliant::webserve {

struct TServeLimits {
  // No request under way: a new connection before its first byte, or one
  // kept alive between requests.
  std::chrono::milliseconds Idle{30'000};
  // From a request's first byte until the whole request has arrived.
  std::chrono::milliseconds RequestRead{10'000};
  // One piece of an answer (up to 256 KiB) handed to the connection: a
  // reader that stops taking bytes is cut off after this.
  std::chrono::milliseconds WriteStall{30'000};
  // Connections served at once; beyond it new ones wait in the system's queue
  // until one ends.
  size_t MaxConnections = 256;
  // The request target (414 beyond it), the request line and header fields
  // together (431, or 414 when the line alone is too long), a body (413).
  size_t MaxTarget = 8 * 1024;
  size_t MaxHeader = 16 * 1024;
  size_t MaxBody = 64 * 1024;
  // The threads that serve every connection, the one that calls Run among them.
  unsigned Threads = 2;
  // A failing accept (no file descriptors left, say) is tried again after
  // the first pause, each failure in a row doubling it up to the last.
  std::chrono::milliseconds AcceptRetryFirst{50};
  std::chrono::milliseconds AcceptRetryLast{1'000};
};

}  // namespace foliant::webserve
