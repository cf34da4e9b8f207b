#pragma once
// The running book served to the reader's browser: the book's own file and
// its web reader, read where they are, on 127.0.0.1 at a port the system
// picks. The server answers on a thread of its own and never touches the
// windows; destroying this object stops it and closes its socket.

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "webserve/BookServer.h"
#include "webserve/WebReader.h"

namespace foliant::app {

class TBookServing {
 public:
  // Listens at once; raises (the reader's or the socket's error) when the
  // book cannot be served.
  TBookServing(const std::filesystem::path& Book, std::shared_ptr<const webserve::TWebReader> Web,
               unsigned CodePage);
  ~TBookServing();
  TBookServing(const TBookServing&) = delete;
  TBookServing& operator=(const TBookServing&) = delete;

  // "http://127.0.0.1:PORT/".
  const std::string& Url() const { return FUrl; }

 private:
  std::unique_ptr<webserve::TBookServer> FServer;
  std::string FUrl;
  std::thread FThread;
};

// The running program's own file, whatever the length of its path.
std::filesystem::path OwnExePath();

// Opens Url in the default browser; false when the system could not.
bool OpenInBrowser(const std::string& Url);

}  // namespace foliant::app
