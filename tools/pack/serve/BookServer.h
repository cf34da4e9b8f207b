#pragma once
// The book's HTTP server: the page, Ruffle, the player's own movies and the
// book's items, on the loopback interface only. Each connection is served
// on a thread of its own with blocking reads and writes; an item is sent
// from its region of the file in pieces, never read whole.

#include <cstdint>
#include <memory>
#include <string>

#include "tools/pack/serve/BookSource.h"

namespace foliant::pack::serve {

class TBookServer {
 public:
  // Listens on 127.0.0.1 at once (Port 0: a port the system picks); raises
  // when it cannot. CodePage: the one the book's names are written in.
  TBookServer(std::unique_ptr<TBookSource> Book, unsigned CodePage, uint16_t Port);
  ~TBookServer();
  TBookServer(const TBookServer&) = delete;
  TBookServer& operator=(const TBookServer&) = delete;

  uint16_t Port() const;
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(Port()) + "/"; }
  // Answers connections until the process ends.
  void Run();

 private:
  struct TState;
  std::unique_ptr<TState> FState;
};

}  // namespace foliant::pack::serve
