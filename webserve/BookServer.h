#pragma once
// The book's HTTP server: the page, Ruffle, the player's own movies and the
// book's items, on the loopback interface only. Every connection is served
// asynchronously on a small fixed set of threads, whatever their number;
// an item is sent from its region of the file in pieces, never read whole.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <system_error>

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
  // The same on the first of Ports that can be had (the book's own,
  // BookAddress.h); when none can, on a port the system picks, and
  // OnOwnPort() tells so.
  TBookServer(std::unique_ptr<TBookSource> Book, std::shared_ptr<const TWebReader> Web, unsigned CodePage,
              std::span<const uint16_t> Ports, const TServeLimits& Limits = TServeLimits());
  ~TBookServer();
  TBookServer(const TBookServer&) = delete;
  TBookServer& operator=(const TBookServer&) = delete;

  uint16_t Port() const;
  // False when none of the ports asked for could be had.
  bool OnOwnPort() const;
  // The page's connection (PageConnection.h): Closed is called, on a
  // server thread, once every page that connected has gone and none has
  // come back within Grace (a reload comes back at once). From any thread.
  void WhenPagesClosed(std::function<void()> Closed, std::chrono::milliseconds Grace);
  // Pages connected now, and whether any page has ever connected.
  size_t OpenPages() const;
  bool AnyPageOpened() const;
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(Port()) + "/"; }
  // Answers connections on Limits.Threads threads, the calling one among
  // them, until Stop.
  void Run();
  // Makes Run return; from any thread.
  void Stop();

 private:
  // The system's answer to binding and listening there.
  std::error_code Listen(uint16_t Port);
  struct TState;
  std::unique_ptr<TState> FState;
};

}  // namespace foliant::webserve
