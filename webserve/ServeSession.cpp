#include "webserve/ServeSession.h"

#include <algorithm>

#include <boost/asio/dispatch.hpp>

#include "webserve/BeastText.h"
#include "webserve/ByteRange.h"
#include "webserve/CachePolicy.h"
#include "webserve/PageConnection.h"

namespace foliant::webserve {

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;

namespace {

constexpr size_t kPiece = 256 * 1024;
constexpr size_t kKeptPiece = 16 * 1024;
// After a refusal the rest of what the client sends is read and dropped for
// a moment, so that closing with bytes unread does not reset the connection
// before the client has read the status.
constexpr std::chrono::milliseconds kDrainTime{1'000};
constexpr size_t kDrainBytes = 1 << 20;

// Every answer: the page and the book's bytes are never shown inside a page
// of another site, where clicks could be stolen.
template <class Response>
void SetCommonFields(Response& res, std::string_view CacheControl = kNeverKeep) {
  res.set(http::field::cache_control, std::string(CacheControl));
  res.set("X-Frame-Options", "DENY");
  res.set("Content-Security-Policy", "frame-ancestors 'none'");
}

// The status a malformed request is answered with; none where the
// connection simply ended or timed out.
std::optional<http::status> RefusalOf(const beast::error_code& ec, const TRequest& request) {
  if (ec == http::error::header_limit) {
    // The header never ended within the limit. The parser takes the request
    // line before the fields: without its target the line alone was too
    // long; else the fields were.
    return request.target().empty() ? http::status::uri_too_long : http::status::request_header_fields_too_large;
  }
  if (ec == http::error::body_limit) return http::status::payload_too_large;
  if (ec.category() == beast::error_code(http::error::bad_target).category() && ec != http::error::end_of_stream &&
      ec != http::error::partial_message && ec != http::error::need_more && ec != http::error::need_buffer)
    return http::status::bad_request;
  return std::nullopt;
}

}  // namespace

TServeSession::TServeSession(TConnectionSocket Socket, const TServeLimits& Limits, TAnswerFn Answer,
                             std::function<void()> Ended, TUpgradeFn Upgrade)
    : FStream(std::move(Socket)),
      FLimits(Limits),
      FAnswer(std::move(Answer)),
      FEnded(std::move(Ended)),
      FUpgrade(std::move(Upgrade)) {}

TServeSession::~TServeSession() {
  if (FHandedOver) return;  // the connection and its count went with it
  Close();
  try {
    if (FEnded) FEnded();
  } catch (...) {
    // Nothing may leave a destructor; the count is only as wrong as the
    // memory that was lacking.
  }
}

// A completion handler that keeps the session alive while it waits, and
// closes the connection when the work it does throws (out of memory, a
// file that fails): the other connections go on.
template <class F>
auto TServeSession::Guarded(F f) {
  return [self = shared_from_this(), f = std::move(f)](auto&&... args) mutable {
    try {
      f(std::forward<decltype(args)>(args)...);
    } catch (...) {
      self->Close();
    }
  };
}

void TServeSession::Start() {
  asio::dispatch(FStream.get_executor(), Guarded([this] {
                   FPort = FStream.socket().local_endpoint().port();
                   // An answer goes out in several writes: without this the last
                   // of them waits for the browser's delayed acknowledgement.
                   FStream.socket().set_option(tcp::no_delay(true));
                   ReadRequest();
                 }));
}

void TServeSession::ReadRequest() {
  FParser.emplace();
  FParser->header_limit(static_cast<std::uint32_t>(FLimits.MaxHeader));
  FParser->body_limit(FLimits.MaxBody);
  FHeaderBytes = 0;
  // Idle until the request's first bytes (unless they came with the last
  // request); the request's own limit runs from there.
  FStream.expires_after(FBuffer.size() > 0 ? FLimits.RequestRead : FLimits.Idle);
  ReadHeader();
}

// The parser's own header limit bounds each piece it is handed, not the
// fields together: the header is read a piece at a time and its bytes
// counted here.
void TServeSession::ReadHeader() {
  http::async_read_some(FStream, FBuffer, *FParser, Guarded([this](beast::error_code ec, size_t n) {
                          if (FHeaderBytes == 0 && n > 0) FStream.expires_after(FLimits.RequestRead);
                          FHeaderBytes += n;
                          if (ec) return OnRequest(ec);
                          if (FHeaderBytes > FLimits.MaxHeader) return OnRequest(http::error::header_limit);
                          if (!FParser->is_header_done()) return ReadHeader();
                          if (FParser->is_done()) return OnRequest({});
                          http::async_read(FStream, FBuffer, *FParser,
                                           Guarded([this](beast::error_code ec, size_t) { OnRequest(ec); }));
                        }));
}

void TServeSession::OnRequest(beast::error_code ec) {
  if (ec) {
    if (const std::optional<http::status> status = RefusalOf(ec, FParser->get())) return Refuse(*status);
    return Close();
  }
  const TRequest& req = FParser->get();
  if (req.target().size() > FLimits.MaxTarget) return Refuse(http::status::uri_too_long);
  if (FUpgrade && websocket::is_upgrade(req)) {
    if (std::function<void()> closed = FUpgrade(req, FPort)) {
      // The page's connection lives on its own; it counts itself out.
      auto page = std::make_shared<TPageConnection>(std::move(FStream), FParser->release(), std::move(closed),
                                                    std::move(FEnded));
      FHandedOver = true;
      page->Start();
      return;
    }
  }
  FKeepAlive = req.keep_alive();
  const bool head = req.method() == http::verb::head;
  TReply reply = FAnswer(req, FPort);
  if (reply.Body) return SendBody(*reply.Body, req);
  SendText(reply.Status, reply.Text, req.version(), FKeepAlive, head);
}

void TServeSession::SendText(http::status Status, const std::string& Text, unsigned Version, bool KeepAlive,
                             bool Head) {
  FTextResponse = std::make_unique<http::response<http::string_body>>(Status, Version);
  http::response<http::string_body>& res = *FTextResponse;
  res.set(http::field::content_type, "text/plain; charset=utf-8");
  SetCommonFields(res);
  // The server answers these two methods only (BookServer.cpp).
  if (Status == http::status::method_not_allowed) res.set(http::field::allow, "GET, HEAD");
  res.keep_alive(KeepAlive);
  res.body() = Head ? std::string() : Text;
  res.content_length(Text.size());
  FTextSerializer = std::make_unique<http::response_serializer<http::string_body>>(res);
  FStream.expires_after(FLimits.WriteStall);
  auto written = Guarded([this](beast::error_code ec, size_t) {
    if (ec) return Close();
    Answered();
  });
  if (Head) {
    http::async_write_header(FStream, *FTextSerializer, std::move(written));
  } else {
    http::async_write(FStream, *FTextSerializer, std::move(written));
  }
}

void TServeSession::SendBody(const TBody& Body, const TRequest& Request) {
  // A body sent as it is stored (compressed) is sent whole: a range would
  // count bytes of the encoding, which no client asks for.
  const bool encoded = !Body.ContentEncoding.empty();
  const TByteRange range =
      encoded ? TByteRange{TRangeOutcome::Whole, 0, Body.Size} : ByteRangeOf(View(Request[http::field::range]), Body.Size);
  FBodyResponse = std::make_unique<http::response<http::buffer_body>>(http::status::ok, Request.version());
  http::response<http::buffer_body>& res = *FBodyResponse;
  res.set(http::field::content_type, std::string(Body.ContentType));
  res.set(http::field::accept_ranges, encoded ? "none" : "bytes");
  if (encoded) res.set(http::field::content_encoding, std::string(Body.ContentEncoding));
  if (Body.VaryByEncoding) res.set(http::field::vary, "Accept-Encoding");
  SetCommonFields(res, Body.CacheControl);
  if (!Body.ETag.empty()) res.set(http::field::etag, Body.ETag);
  // Pages of other sites may not take the book's bytes into their own
  // documents (as a script, a picture) even where they cannot read them.
  res.set("X-Content-Type-Options", "nosniff");
  res.set("Cross-Origin-Resource-Policy", "same-origin");
  res.keep_alive(FKeepAlive);
  const std::string size = std::to_string(Body.Size);
  const bool unchanged = NoneMatchHolds(View(Request[http::field::if_none_match]), Body.ETag);
  if (unchanged) {
    // The browser's copy is current: the validators again, and no body.
    res.result(http::status::not_modified);
    res.erase(http::field::content_type);
    res.erase(http::field::accept_ranges);
    res.erase(http::field::content_encoding);
  } else if (range.Outcome == TRangeOutcome::Unsatisfiable) {
    res.result(http::status::range_not_satisfiable);
    res.set(http::field::content_range, "bytes */" + size);
  } else if (range.Outcome == TRangeOutcome::Part) {
    res.result(http::status::partial_content);
    res.set(http::field::content_range, "bytes " + std::to_string(range.First) + "-" +
                                            std::to_string(range.First + range.Count - 1) + "/" + size);
  }
  FBody = Body;
  FFirst = range.First;
  FCount = unchanged || range.Outcome == TRangeOutcome::Unsatisfiable ? 0 : range.Count;
  FSent = 0;
  if (!unchanged) res.content_length(static_cast<uint64_t>(FCount));
  FBodySerializer = std::make_unique<http::response_serializer<http::buffer_body>>(res);
  if (FCount == 0 || Request.method() == http::verb::head) {
    res.body().data = nullptr;
    res.body().more = false;
    FStream.expires_after(FLimits.WriteStall);
    http::async_write_header(FStream, *FBodySerializer, Guarded([this](beast::error_code ec, size_t) {
                               if (ec) return Close();
                               Answered();
                             }));
    return;
  }
  WritePiece();  // the header goes out with the first piece: a small item takes one write
}

void TServeSession::WritePiece() {
  FPiece.resize(static_cast<size_t>(std::min<int64_t>(FCount, kPiece)));
  const size_t want = static_cast<size_t>(std::min<int64_t>(FCount - FSent, static_cast<int64_t>(FPiece.size())));
  const size_t got = FBody.ReadAt(FFirst + FSent, FPiece.data(), want);
  // The header has promised the length: a file cut short ends the connection.
  if (got != want) return Close();
  FSent += static_cast<int64_t>(got);
  http::buffer_body::value_type& body = FBodyResponse->body();
  body.data = FPiece.data();
  body.size = got;
  body.more = FSent < FCount;
  FStream.expires_after(FLimits.WriteStall);
  http::async_write(FStream, *FBodySerializer, Guarded([this](beast::error_code ec, size_t) {
                      if (ec == http::error::need_buffer) ec = {};
                      if (ec) return Close();
                      if (FSent < FCount) return WritePiece();
                      Answered();
                    }));
}

void TServeSession::Answered() {
  FTextSerializer.reset();
  FTextResponse.reset();
  FBodySerializer.reset();
  FBodyResponse.reset();
  FBody = {};
  if (FPiece.capacity() > kKeptPiece) FPiece = {};  // an idle connection holds no large piece
  if (!FKeepAlive) {
    beast::error_code ec;
    FStream.socket().shutdown(tcp::socket::shutdown_send, ec);
    if (FRefused) return Drain();
    return;  // the last handler ends: the session and its socket go
  }
  ReadRequest();
}

void TServeSession::Refuse(http::status Status) {
  FRefused = true;
  FKeepAlive = false;
  FSent = 0;  // counts the bytes drained from here on
  SendText(Status, std::string(http::obsolete_reason(Status)) + ".\n", 11, false, false);
}

void TServeSession::Drain() {
  // One deadline for the whole drain: a client sending a byte now and then
  // does not keep the connection.
  if (FSent == 0) FStream.expires_after(kDrainTime);
  FBuffer.clear();
  FStream.async_read_some(FBuffer.prepare(16 * 1024), Guarded([this](beast::error_code ec, size_t n) {
                            FSent += static_cast<int64_t>(n);
                            if (ec || n == 0 || FSent > static_cast<int64_t>(kDrainBytes)) return Close();
                            Drain();
                          }));
}

void TServeSession::Close() noexcept {
  beast::error_code ec;
  FStream.socket().shutdown(tcp::socket::shutdown_both, ec);
  FStream.close();
}

}  // namespace foliant::webserve
