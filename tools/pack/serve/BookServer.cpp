/*
 * Answers HTTP requests on the loopback address with blocking calls. Run accepts connections and
 * gives each a detached thread in Serve, which reads requests in turn and passes them to Answer.
 * Answer checks host and method, routes the target and gets a TBody, from embedded files or from
 * the book; SendBody then streams it, and refusals go through SendText. The threads share one
 * TState, which they use only through const methods.
 */
#include "tools/pack/serve/BookServer.h"

#include <algorithm>
#include <functional>
#include <thread>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "tools/pack/CodePage.h"
#include "tools/pack/serve/ByteRange.h"
#include "tools/pack/serve/ContentTypes.h"
#include "tools/pack/serve/EmbeddedFiles.h"
#include "tools/pack/serve/HostCheck.h"
#include "tools/pack/serve/RequestRoute.h"

namespace foliant::pack::serve {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// The most a connection holds of a body at once: 600 KiB goes out as 256, 256 and 88.
constexpr size_t kPiece = 256 * 1024;

std::string_view View(beast::string_view text) { return {text.data(), text.size()}; }

// What a request is answered with: bytes read at an offset, from memory or
// from a region of a file.
struct TBody {
  int64_t Size = 0;
  std::string_view ContentType;
  // Takes an offset, a buffer and a count, and returns the bytes copied. SendBody treats fewer
  // than it asked for as a failure.
  std::function<size_t(int64_t, void*, size_t)> ReadAt;
};

std::optional<TBody> EmbeddedBody(const char* prefix, const std::string& name, std::string_view typeName) {
  const TEmbeddedFile* file = FindEmbeddedFile(prefix + name);
  if (!file) return std::nullopt;
  TBody body;
  body.Size = static_cast<int64_t>(file->Size);
  body.ContentType = ContentTypeOf(typeName);
  body.ReadAt = [file](int64_t at, void* buffer, size_t count) {
    // The offset must not pass the file's end: the subtraction is unsigned and would wrap.
    const size_t n = std::min(count, file->Size - static_cast<size_t>(at));
    std::copy_n(file->Data + at, n, static_cast<unsigned char*>(buffer));
    return n;
  };
  return body;
}

void SendText(tcp::socket& socket, const http::request<http::string_body>& req, http::status status,
              const std::string& text) {
  http::response<http::string_body> res{status, req.version()};
  res.set(http::field::content_type, "text/plain; charset=utf-8");
  res.set(http::field::cache_control, "no-store");
  res.keep_alive(req.keep_alive());
  res.body() = req.method() == http::verb::head ? std::string() : text;
  // A HEAD answer gives the length a GET would have, though its body is empty and only the header
  // is written.
  res.content_length(text.size());
  http::response_serializer<http::string_body> sr{res};
  if (req.method() == http::verb::head) {
    http::write_header(socket, sr);
  } else {
    http::write(socket, sr);
  }
}

void SendBody(tcp::socket& socket, const http::request<http::string_body>& req, const TBody& body) {
  const TByteRange range = ByteRangeOf(View(req[http::field::range]), body.Size);
  http::response<http::buffer_body> res{http::status::ok, req.version()};
  res.set(http::field::content_type, std::string(body.ContentType));
  res.set(http::field::accept_ranges, "bytes");
  res.set(http::field::cache_control, "no-store");
  // Pages of other sites may not take the book's bytes into their own
  // documents (as a script, a picture) even where they cannot read them.
  res.set("X-Content-Type-Options", "nosniff");
  res.set("Cross-Origin-Resource-Policy", "same-origin");
  res.keep_alive(req.keep_alive());
  const std::string size = std::to_string(body.Size);
  if (range.Outcome == TRangeOutcome::Unsatisfiable) {
    res.result(http::status::range_not_satisfiable);
    res.set(http::field::content_range, "bytes */" + size);
  } else if (range.Outcome == TRangeOutcome::Part) {
    res.result(http::status::partial_content);
    // The last position is inclusive: 50 bytes from 100 of a 1000-byte body read "bytes
    // 100-149/1000".
    res.set(http::field::content_range, "bytes " + std::to_string(range.First) + "-" +
                                            std::to_string(range.First + range.Count - 1) + "/" + size);
  }
  const int64_t count = range.Outcome == TRangeOutcome::Unsatisfiable ? 0 : range.Count;
  res.content_length(static_cast<uint64_t>(count));
  res.body().data = nullptr;
  // Tells the serializer that the body comes later in buffers. An empty body, an unsatisfiable
  // range and HEAD are finished after the header.
  res.body().more = count > 0 && req.method() != http::verb::head;
  http::response_serializer<http::buffer_body> sr{res};
  http::write_header(socket, sr);
  if (!res.body().more) return;

  std::vector<char> piece(static_cast<size_t>(std::min<int64_t>(count, kPiece)));
  for (int64_t sent = 0; sent < count;) {
    const size_t want = static_cast<size_t>(std::min<int64_t>(count - sent, static_cast<int64_t>(piece.size())));
    const size_t got = body.ReadAt(range.First + sent, piece.data(), want);
    // The header has promised the length: a file cut short ends the connection.
    if (got != want) throw beast::system_error(asio::error::connection_aborted);
    sent += static_cast<int64_t>(got);
    res.body().data = piece.data();
    res.body().size = got;
    // Must be false with the last piece, so that the serializer can finish the message.
    res.body().more = sent < count;
    beast::error_code ec;
    http::write(socket, sr, ec);
    // With more set, this error is the serializer's normal way of saying that it has used up the
    // piece and wants the next.
    if (ec == http::error::need_buffer) ec = {};
    if (ec) throw beast::system_error(ec);
  }
}

}  // namespace

// Shared by all connection threads, so it must outlive them. Io is declared before Acceptor
// because the acceptor is built on it and must be destroyed first.
struct TBookServer::TState {
  std::unique_ptr<TBookSource> Book;
  unsigned CodePage;
  asio::io_context Io;
  tcp::acceptor Acceptor{Io};

  std::optional<TBody> BookItem(const std::string& utf8Name) const {
    const std::optional<std::string> narrow = Utf8ToCodePage(utf8Name, CodePage);
    // A name that cannot be written in the book's code page cannot be one of its names, and is
    // answered as not found.
    if (!narrow) return std::nullopt;
    std::optional<payload::TExeItemRegion> region = Book->Find(*narrow);
    if (!region) return std::nullopt;
    TBody body;
    body.Size = region->Size;
    body.ContentType = ContentTypeOf(utf8Name);
    // The closure owns the region and with it the open file, so the file stays open until the body
    // has been sent.
    body.ReadAt = [region = std::move(*region)](int64_t at, void* buffer, size_t count) {
      return region.File->ReadAt(region.Offset + at, buffer, count);
    };
    return body;
  }

  void Answer(tcp::socket& socket, const http::request<http::string_body>& req, uint16_t port) const {
    // The host is checked before all else, so a request made under another host name gets the same
    // refusal whatever it asks for.
    if (!IsOwnHost(View(req[http::field::host]), port))
      return SendText(socket, req, http::status::forbidden, "This server answers only its own address.\n");
    if (req.method() != http::verb::get && req.method() != http::verb::head)
      return SendText(socket, req, http::status::method_not_allowed, "Only GET and HEAD are answered.\n");
    const TRoute route = RouteRequest(View(req.target()));
    std::optional<TBody> body;
    switch (route.Kind) {
      // Each embedded kind has its own prefix for the lookup; the content type goes by the bare
      // name. A kind without a body falls through to the 404 below.
      case TRouteKind::Page: body = EmbeddedBody("page/", route.Name, route.Name); break;
      case TRouteKind::Ruffle: body = EmbeddedBody("ruffle/", route.Name, route.Name); break;
      case TRouteKind::Resource: body = EmbeddedBody("movies/", route.Name, route.Name); break;
      case TRouteKind::BookItem: body = BookItem(route.Name); break;
      case TRouteKind::NotFound: break;
    }
    if (!body) return SendText(socket, req, http::status::not_found, "Not found.\n");
    SendBody(socket, req, *body);
  }

  void Serve(tcp::socket socket) const {
    // Kept across requests: a read may take in the start of the next request, and those bytes must
    // still be there for the next parser.
    beast::flat_buffer buffer;
    try {
      const uint16_t port = socket.local_endpoint().port();
      // A header and its body go out in separate writes: without this the
      // body of a small item waits for the browser's delayed acknowledgement.
      socket.set_option(tcp::no_delay(true));
      for (;;) {
        // A parser takes a single message, so each request needs a new one.
        http::request_parser<http::string_body> parser;
        parser.body_limit(64 * 1024);
        // Throws on a malformed request, on a body over the limit and when the browser closes an
        // idle connection; all of them end in the catch below.
        http::read(socket, buffer, parser);
        const http::request<http::string_body>& req = parser.get();
        Answer(socket, req, port);
        if (!req.keep_alive()) break;
      }
      beast::error_code ec;
      // Closes only the sending side, after the last answer. The error code keeps a peer already
      // gone from raising here.
      socket.shutdown(tcp::socket::shutdown_send, ec);
    } catch (const std::exception&) {
      // The browser went away or sent what is no request: the connection ends.
    }
  }
};

TBookServer::TBookServer(std::unique_ptr<TBookSource> Book, unsigned CodePage, uint16_t Port)
    : FState(std::make_unique<TState>()) {
  FState->Book = std::move(Book);
  FState->CodePage = CodePage;
  const tcp::endpoint endpoint{asio::ip::make_address_v4("127.0.0.1"), Port};
  // These overloads throw, so a port in use fails the constructor. Once listening, connections can
  // queue before Run is called.
  FState->Acceptor.open(endpoint.protocol());
  FState->Acceptor.bind(endpoint);
  FState->Acceptor.listen();
}

// Defined here because destroying FState needs the complete TState, which the header only
// declares.
TBookServer::~TBookServer() = default;

// Asks the socket rather than keeping the constructor's argument, so Port 0 gives the number the
// system picked.
uint16_t TBookServer::Port() const { return FState->Acceptor.local_endpoint().port(); }

void TBookServer::Run() {
  for (;;) {
    tcp::socket socket{FState->Io};
    beast::error_code ec;
    FState->Acceptor.accept(socket, ec);
    if (ec) continue;
    // The thread takes over the socket but holds only a bare pointer to the state, so the server
    // object must stay alive while connections are served.
    std::thread([state = FState.get(), s = std::move(socket)]() mutable { state->Serve(std::move(s)); }).detach();
  }
}

}  // namespace foliant::pack::serve
