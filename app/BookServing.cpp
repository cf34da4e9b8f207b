#include "app/BookServing.h"

#include <windows.h>

#include <vector>

namespace foliant::app {

TBookServing::TBookServing(const std::filesystem::path& Book, std::shared_ptr<const webserve::TWebReader> Web,
                           unsigned CodePage, std::span<const uint16_t> Ports)
    : FServer(std::make_unique<webserve::TBookServer>(webserve::OpenBookFile(Book, CodePage), std::move(Web),
                                                      CodePage, Ports)),
      FUrl(FServer->Url()) {
  // Run serves until Stop; nothing may leave the thread, so an error ends
  // the serving alone (the page then stops answering).
  FThread = std::thread([server = FServer.get()] {
    try {
      server->Run();
    } catch (...) {
    }
  });
}

TBookServing::~TBookServing() {
  // Stop before Run has begun makes Run return at once as well.
  FServer->Stop();
  if (FThread.joinable()) FThread.join();
  FServer.reset();  // closes the listening socket now
}

void TBookServing::WhenPagesClosed(std::function<void()> Closed) {
  FServer->WhenPagesClosed(std::move(Closed), kPageGrace);
}

std::filesystem::path OwnExePath() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
    if (n == 0) return {};
    if (n < buffer.size()) return std::filesystem::path(std::wstring(buffer.data(), n));
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace foliant::app
