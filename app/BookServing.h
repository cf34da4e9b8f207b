#pragma once
// The running book served to the reader's browser: the book's own file and
// its web reader, read where they are, on 127.0.0.1 at the book's own port
// (webserve/BookAddress.h). The server answers on a thread of its own and
// never touches the windows; destroying this object stops it and closes its
// socket.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <thread>

#include "webserve/BookServer.h"
#include "webserve/WebReader.h"

namespace foliant::app {

class TBookServing {
 public:
  // How long no page may be open before the reader counts as gone: a
  // reload comes back well within it.
  static constexpr std::chrono::seconds kPageGrace{3};

  // Listens at once on the first of Ports that is free, else on any;
  // raises (the reader's or the socket's error) when the book cannot be
  // served.
  TBookServing(const std::filesystem::path& Book, std::shared_ptr<const webserve::TWebReader> Web, unsigned CodePage,
               std::span<const uint16_t> Ports);
  ~TBookServing();
  TBookServing(const TBookServing&) = delete;
  TBookServing& operator=(const TBookServing&) = delete;

  // "http://127.0.0.1:PORT/".
  const std::string& Url() const { return FUrl; }
  uint16_t Port() const { return FServer->Port(); }
  // False when every one of Ports was taken.
  bool OnOwnPort() const { return FServer->OnOwnPort(); }
  bool AnyPageOpened() const { return FServer->AnyPageOpened(); }
  // Called on the server's thread once the book's pages have all been
  // closed for kPageGrace.
  void WhenPagesClosed(std::function<void()> Closed);

 private:
  std::unique_ptr<webserve::TBookServer> FServer;
  std::string FUrl;
  std::thread FThread;
};

// The running program's own file, whatever the length of its path.
std::filesystem::path OwnExePath();

}  // namespace foliant::app
