#pragma once
// The WebSocket a book's page keeps open while it is open, so that the book
// knows at once when its reader has closed the page (a page in the
// background has its timers throttled, so nothing it sends on a timer can
// tell this). The server sends pings while the page is quiet and closes a
// connection whose page no longer answers them; whatever the page sends is
// read and dropped.

#include <chrono>
#include <functional>
#include <memory>

#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include "webserve/ServeSession.h"

namespace foliant::webserve {

namespace websocket = boost::beast::websocket;

inline constexpr std::string_view kPageConnectionPath = "/foliant/alive";

class TPageConnection : public std::enable_shared_from_this<TPageConnection> {
 public:
  using TStream = boost::beast::basic_stream<boost::asio::ip::tcp, TConnectionStrand>;

  // Request: the upgrade request, answered by Start. Closed, then Ended,
  // are called once when the connection is gone, whether or not the
  // handshake succeeded.
  TPageConnection(TStream Stream, TRequest Request, std::function<void()> Closed, std::function<void()> Ended);
  ~TPageConnection();
  TPageConnection(const TPageConnection&) = delete;
  TPageConnection& operator=(const TPageConnection&) = delete;

  void Start();

  // A page that answers no ping for this long is taken as closed.
  static constexpr std::chrono::seconds kSilence{20};

 private:
  void Read();
  // Read, from a completion handler: nothing leaves it.
  void ReadGuarded() noexcept;

  websocket::stream<TStream> FSocket;
  TRequest FRequest;
  boost::beast::flat_buffer FBuffer;
  std::function<void()> FClosed, FEnded;
};

}  // namespace foliant::webserve
