#pragma once
// The book's HTTP server: the page, Ruffle, the player's own movies and the
// book's items, on the loopback interface only. Every connection is served
// asynchronously on a small fixed set of threads, whatever their number;
// an item is sent from its region of the file in pieces, never read whole.

#include <cstdint>
#include <memory>
#include <string>

#include "webserve/BookSource.h"
#include "webserve/ServeLimits.h"
#include "webserve/WebReader.h"

namespace foliant::webserve {

class TBookServer {
 public:
  // Listens on 127.0.0.1 at once (Port 0: a port the system picks); raises
  // when it cannot. Web: the page, Ruffle and the player's movies (none
  // served without it). CodePage: the one the book's names are written in.
  TBookServer(std::unique_ptr<TBookSource> Book, std::shared_ptr<const TWebReader> Web, unsigned CodePage,
              uint16_t Port, const TServeLimits& Limits = TServeLimits());
  ~TBookServer();
  TBookServer(const TBookServer&) = delete;
  TBookServer& operator=(const TBookServer&) = delete;

  uint16_t Port() const;
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(Port()) + "/"; }
  // Answers connections on Limits.Threads threads, the calling one among
  // them, until Stop.
  void Run();
  // Makes Run return; from any thread.
  void Stop();

 private:
  struct TState;
  std::unique_ptr<TState> FState;
};

}  // namespace foliant::webserve
