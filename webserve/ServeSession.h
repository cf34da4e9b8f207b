#pragma once
// One connection of the book's server, served asynchronously on the
// connection's own strand: requests read and answered one after another
// (kept alive as the browser asks), every wait bounded by TServeLimits. A
// malformed request is answered with its status and the connection closed;
// anything thrown while serving closes this connection only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "webserve/ServeLimits.h"

namespace foliant::webserve {

namespace http = boost::beast::http;

// A connection's socket, its handlers run one at a time on its own strand.
using TConnectionStrand = boost::asio::strand<boost::asio::io_context::executor_type>;
using TConnectionSocket = boost::asio::basic_stream_socket<boost::asio::ip::tcp, TConnectionStrand>;

// Bytes an answer sends, read at an offset from memory or a region of a file.
struct TBody {
  int64_t Size = 0;
  std::string_view ContentType;
  std::function<size_t(int64_t, void*, size_t)> ReadAt;
  // "gzip" for bytes sent as they are stored; such a body is sent whole.
  std::string_view ContentEncoding;
  // The answer depends on the request's Accept-Encoding.
  bool VaryByEncoding = false;
  // How long the browser may keep it (CachePolicy.h), and its validator:
  // with one, a request whose If-None-Match names it is answered 304.
  std::string_view CacheControl = "no-store";
  std::string ETag;
};

// What a request is answered with: a body (200, 206 or 416 by its Range
// header), or a short text with its status.
struct TReply {
  std::optional<TBody> Body;
  http::status Status = http::status::ok;
  std::string Text;
};

using TRequest = http::request<http::string_body>;
// Port: the one the connection came in on, for the Host check.
using TAnswerFn = std::function<TReply(const TRequest& Request, uint16_t Port)>;
// For a WebSocket upgrade request: a function to call once the socket it
// opens has ended, when the upgrade is taken; none to answer the request as
// any other.
using TUpgradeFn = std::function<std::function<void()>(const TRequest& Request, uint16_t Port)>;

class TServeSession : public std::enable_shared_from_this<TServeSession> {
 public:
  // Ended: called once when the session is gone, its connection closed.
  TServeSession(TConnectionSocket Socket, const TServeLimits& Limits, TAnswerFn Answer,
                std::function<void()> Ended, TUpgradeFn Upgrade = nullptr);
  ~TServeSession();
  void Start();

 private:
  template <class F>
  auto Guarded(F f);
  void ReadRequest();
  void ReadHeader();
  void OnRequest(boost::beast::error_code ec);
  void SendText(http::status Status, const std::string& Text, unsigned Version, bool KeepAlive, bool Head);
  void SendBody(const TBody& Body, const TRequest& Request);
  void WritePiece();
  void Answered();
  void Refuse(http::status Status);
  void Drain();
  void Close() noexcept;

  boost::beast::basic_stream<boost::asio::ip::tcp, TConnectionStrand> FStream;
  const TServeLimits FLimits;
  TAnswerFn FAnswer;
  std::function<void()> FEnded;
  TUpgradeFn FUpgrade;
  bool FHandedOver = false;  // the connection went on as a WebSocket
  uint16_t FPort = 0;
  boost::beast::flat_buffer FBuffer;
  std::optional<http::request_parser<http::string_body>> FParser;
  size_t FHeaderBytes = 0;
  bool FKeepAlive = false;
  bool FRefused = false;
  // The answer being written: its message and serializer, and for a body
  // where it stands.
  std::unique_ptr<http::response<http::string_body>> FTextResponse;
  std::unique_ptr<http::response_serializer<http::string_body>> FTextSerializer;
  std::unique_ptr<http::response<http::buffer_body>> FBodyResponse;
  std::unique_ptr<http::response_serializer<http::buffer_body>> FBodySerializer;
  TBody FBody;
  int64_t FFirst = 0, FCount = 0, FSent = 0;
  std::vector<char> FPiece;  // kept between answers while small
};

}  // namespace foliant::webserve
