#include "app/BookServing.h"

#include <windows.h>

#include <shellapi.h>

#include <vector>

namespace foliant::app {

TBookServing::TBookServing(const std::filesystem::path& Book, std::shared_ptr<const webserve::TWebReader> Web,
                           unsigned CodePage)
    : FServer(std::make_unique<webserve::TBookServer>(webserve::OpenBookFile(Book, CodePage), std::move(Web),
                                                      CodePage, 0)),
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

std::filesystem::path OwnExePath() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
    if (n == 0) return {};
    if (n < buffer.size()) return std::filesystem::path(std::wstring(buffer.data(), n));
    buffer.resize(buffer.size() * 2);
  }
}

bool OpenInBrowser(const std::string& Url) {
  // The address is ASCII: the loopback address and a port.
  const std::wstring wide(Url.begin(), Url.end());
  const auto result =
      reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  return result > 32;
}

}  // namespace foliant::app
