#include "webserve/PageConnection.h"

#include <boost/asio/dispatch.hpp>

namespace foliant::webserve {

namespace asio = boost::asio;
namespace beast = boost::beast;

TPageConnection::TPageConnection(TStream Stream, TRequest Request, std::function<void()> Closed,
                                 std::function<void()> Ended)
    : FSocket(std::move(Stream)), FRequest(std::move(Request)), FClosed(std::move(Closed)), FEnded(std::move(Ended)) {}

TPageConnection::~TPageConnection() {
  // Nothing may leave a destructor.
  for (std::function<void()>* done : {&FClosed, &FEnded}) {
    try {
      if (*done) (*done)();
    } catch (...) {
    }
  }
}

void TPageConnection::Start() {
  asio::dispatch(FSocket.get_executor(), [self = shared_from_this()] {
    try {
      // The WebSocket's own timeouts take over from the HTTP ones.
      beast::get_lowest_layer(self->FSocket).expires_never();
      websocket::stream_base::timeout timeout;
      timeout.handshake_timeout = std::chrono::seconds(10);
      timeout.idle_timeout = kSilence;
      timeout.keep_alive_pings = true;
      self->FSocket.set_option(timeout);
      self->FSocket.read_message_max(4096);
      self->FSocket.async_accept(self->FRequest, [self](beast::error_code ec) {
        if (!ec) self->ReadGuarded();
      });
    } catch (...) {
      // The connection ends with the last reference to it.
    }
  });
}

void TPageConnection::Read() {
  FSocket.async_read(FBuffer, [self = shared_from_this()](beast::error_code ec, size_t) {
    if (ec) return;
    self->FBuffer.clear();
    self->ReadGuarded();
  });
}

void TPageConnection::ReadGuarded() noexcept {
  try {
    Read();
  } catch (...) {
    // No memory to wait with: the connection ends with its last reference.
  }
}

}  // namespace foliant::webserve
