#include "webserve/BookServer.h"

#include <algorithm>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>

#include "base/CodePage.h"
#include "webserve/AcceptEncoding.h"
#include "webserve/BeastText.h"
#include "webserve/CachePolicy.h"
#include "webserve/ContentTypes.h"
#include "webserve/HostCheck.h"
#include "webserve/PageConnection.h"
#include "webserve/RequestRoute.h"
#include "webserve/ServeSession.h"

namespace foliant::webserve {

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;

namespace {

// A file of the web reader: sent as stored (gzip) to a client that takes
// it, else inflated here.
std::optional<TBody> WebBody(const std::shared_ptr<const TWebReader>& web, const std::string& name, bool gzip) {
  const TWebFile* file = web ? web->Find(name) : nullptr;
  if (!file) return std::nullopt;
  TBody body;
  body.ContentType = ContentTypeOf(name);
  body.VaryByEncoding = true;
  body.CacheControl = WebFileCacheControl(name);
  body.ETag = WebFileETag(web->Crc(), file->Offset, gzip);
  if (gzip) {
    body.Size = file->Size;
    body.ContentEncoding = "gzip";
    body.ReadAt = [web, offset = file->Offset](int64_t at, void* buffer, size_t count) {
      return web->ReadAt(offset + at, buffer, count);
    };
  } else {
    std::shared_ptr<const std::string> raw = web->Inflated(*file);
    body.Size = static_cast<int64_t>(raw->size());
    body.ReadAt = [raw](int64_t at, void* buffer, size_t count) {
      const size_t n = std::min(count, raw->size() - static_cast<size_t>(at));
      std::copy_n(raw->data() + at, n, static_cast<char*>(buffer));
      return n;
    };
  }
  return body;
}

TReply TextReply(http::status status, std::string text) {
  TReply reply;
  reply.Status = status;
  reply.Text = std::move(text);
  return reply;
}

}  // namespace

struct TBookServer::TState {
  // Declared before the I/O context: sessions still waiting when it is
  // destroyed end then, and report it here.
  std::mutex Lock;
  size_t Open = 0;
  bool Paused = false;  // at the cap: no accept waits until a connection ends
  bool Stopped = false;
  std::unique_ptr<TBookSource> Book;
  std::shared_ptr<const TWebReader> Web;
  unsigned CodePage = 0;
  TServeLimits Limits;
  // Pages connected (under Lock), and what is told when the last has gone;
  // before the I/O context too, since page connections end with it.
  size_t Pages = 0;
  uint64_t PageChanges = 0;
  std::function<void()> PagesClosed;
  std::chrono::milliseconds PagesGrace{0};

  asio::io_context Io;
  asio::strand<asio::io_context::executor_type> AcceptStrand{Io.get_executor()};
  tcp::acceptor Acceptor{AcceptStrand};
  asio::steady_timer Retry{AcceptStrand};
  std::chrono::milliseconds RetryDelay{0};
  bool OwnPort = true;
  asio::steady_timer PagesTimer{AcceptStrand};

  // A page connects: only the page's own, from its own address (a page of
  // another site could open a WebSocket here, and would keep the book open).
  std::function<void()> PageOpened(const TRequest& req, uint16_t port) {
    if (View(req.target()) != kPageConnectionPath || !IsOwnHost(View(req[http::field::host]), port)) return nullptr;
    const std::string_view origin = View(req[http::field::origin]);
    if (!origin.starts_with("http://") || !IsOwnHost(origin.substr(7), port)) return nullptr;
    std::function<void()> closed = [this] { PageClosed(); };
    std::lock_guard lock(Lock);
    ++Pages;
    ++PageChanges;
    return closed;
  }

  void PageClosed() {
    std::lock_guard lock(Lock);
    --Pages;
    ++PageChanges;
    if (Stopped || Pages != 0 || !PagesClosed) return;
    asio::post(AcceptStrand, [this, change = PageChanges] {
      PagesTimer.expires_after(PagesGrace);
      PagesTimer.async_wait([this, change](beast::error_code ec) {
        if (ec) return;
        std::function<void()> closed;
        {
          std::lock_guard lock(Lock);
          if (Pages != 0 || PageChanges != change || Stopped) return;  // a page came back meanwhile
          closed = PagesClosed;
        }
        try {
          closed();
        } catch (...) {
        }
      });
    });
  }

  static std::optional<TBody> BookItem(const std::string& utf8Name, std::optional<payload::TExeItemRegion> region) {
    if (!region) return std::nullopt;
    TBody body;
    body.Size = region->Size;
    body.ContentType = ContentTypeOf(utf8Name);
    body.ReadAt = [region = std::move(*region)](int64_t at, void* buffer, size_t count) {
      return region.File->ReadAt(region.Offset + at, buffer, count);
    };
    return body;
  }

  TReply Answer(const TRequest& req, uint16_t port) const {
    if (!IsOwnHost(View(req[http::field::host]), port))
      return TextReply(http::status::forbidden, "This server answers only its own address.\n");
    if (req.method() != http::verb::get && req.method() != http::verb::head)
      return TextReply(http::status::method_not_allowed, "Only GET and HEAD are answered.\n");
    // The item a name finds, looked up once: it decides the route and is served.
    std::optional<payload::TExeItemRegion> item;
    const TRoute route = RouteRequest(View(req.target()), [&](const std::string& utf8Name) {
      const std::optional<std::string> narrow = Utf8ToCodePage(utf8Name, CodePage);
      item = narrow ? Book->Find(*narrow) : std::nullopt;
      return item.has_value();
    });
    const bool gzip = AcceptsGzip(View(req[http::field::accept_encoding]));
    TReply reply;
    switch (route.Kind) {
      case TRouteKind::Page: reply.Body = WebBody(Web, "page/" + route.Name, gzip); break;
      case TRouteKind::Ruffle: reply.Body = WebBody(Web, "ruffle/" + route.Name, gzip); break;
      case TRouteKind::Resource: reply.Body = WebBody(Web, "movies/" + route.Name, gzip); break;
      case TRouteKind::BookItem: reply.Body = BookItem(route.Name, std::move(item)); break;
      case TRouteKind::NotFound: break;
    }
    if (!reply.Body) return TextReply(http::status::not_found, "Not found.\n");
    return reply;
  }

  // On AcceptStrand. At the cap nothing is accepted: new connections wait in
  // the listen queue until a session ends and accepting resumes.
  void Accept() {
    try {
      {
        std::lock_guard lock(Lock);
        if (Open >= Limits.MaxConnections) {
          Paused = true;
          return;
        }
      }
      Acceptor.async_accept(asio::make_strand(Io), [this](beast::error_code ec, TConnectionSocket socket) {
        if (ec == asio::error::operation_aborted) return;
        if (ec) {
          // Out of file descriptors, say: the connection stays queued.
          // Waiting before the next try keeps the loop from spinning on it.
          AcceptLater();
          return;
        }
        RetryDelay = std::chrono::milliseconds(0);
        Serve(std::move(socket));
        Accept();
      });
    } catch (...) {
      // No memory to wait for the next connection with: try again shortly
      // rather than stop accepting for good.
      AcceptLater();
    }
  }

  void AcceptLater() {
    RetryDelay = std::clamp(RetryDelay * 2, Limits.AcceptRetryFirst, Limits.AcceptRetryLast);
    Retry.expires_after(RetryDelay);
    Retry.async_wait([this](beast::error_code waitEc) {
      if (!waitEc) Accept();
    });
  }

  // A session for the connection. With no memory for one more, this
  // connection closes and the next is accepted; a session made counts itself
  // out as it goes.
  void Serve(TConnectionSocket socket) noexcept {
    try {
      const std::function<void()> ended = Opened();
      bool made = false;
      try {
        auto session = std::make_shared<TServeSession>(
            std::move(socket), Limits, [this](const TRequest& req, uint16_t port) { return Answer(req, port); },
            ended, [this](const TRequest& req, uint16_t port) { return PageOpened(req, port); });
        made = true;
        session->Start();
      } catch (...) {
        if (!made) ended();
      }
    } catch (...) {
    }
  }

  // Counts a session in; the function it is given counts it out.
  std::function<void()> Opened() {
    // Made before the count goes up, so that failing to make it leaves the
    // count as it was.
    std::function<void()> ended = [this] {
      std::lock_guard lock(Lock);
      --Open;
      if (Paused && !Stopped) {
        Paused = false;
        asio::post(AcceptStrand, [this] { Accept(); });
      }
    };
    std::lock_guard lock(Lock);
    ++Open;
    return ended;
  }

  void RunIo() {
    for (;;) {
      try {
        Io.run();
        return;
      } catch (...) {
        // A handler threw past its session's own guard: that session is gone
        // with the handler; the others go on.
      }
    }
  }
};

TBookServer::TBookServer(std::unique_ptr<TBookSource> Book, std::shared_ptr<const TWebReader> Web, unsigned CodePage,
                         uint16_t Port, const TServeLimits& Limits)
    : TBookServer(std::move(Book), std::move(Web), CodePage, std::span<const uint16_t>(), Limits) {
  // Asked for this port alone, the book's server fails without it.
  if (const std::error_code ec = Listen(Port)) throw std::system_error(ec, "127.0.0.1:" + std::to_string(Port));
}

TBookServer::TBookServer(std::unique_ptr<TBookSource> Book, std::shared_ptr<const TWebReader> Web, unsigned CodePage,
                         std::span<const uint16_t> Ports, const TServeLimits& Limits)
    : FState(std::make_unique<TState>()) {
  FState->Book = std::move(Book);
  FState->Web = std::move(Web);
  FState->CodePage = CodePage;
  FState->Limits = Limits;
  FState->Limits.MaxConnections = std::max<size_t>(Limits.MaxConnections, 1);
  FState->Limits.Threads = std::max(Limits.Threads, 1u);
  if (Ports.empty()) return;  // the one-port constructor listens itself
  for (const uint16_t port : Ports) {
    if (!Listen(port)) return;
  }
  FState->OwnPort = false;
  if (const std::error_code ec = Listen(0)) throw std::system_error(ec, "127.0.0.1");
}

std::error_code TBookServer::Listen(uint16_t Port) {
  tcp::acceptor& acceptor = FState->Acceptor;
  const tcp::endpoint endpoint{asio::ip::make_address_v4("127.0.0.1"), Port};
  acceptor.open(endpoint.protocol());
#ifndef _WIN32
  // The port's last connections may linger (TIME_WAIT) after the book that
  // served them has ended, the book having closed them first; its next
  // opening must still have its own address. Here that is all the option
  // allows: a port another program listens on stays refused. (Windows never
  // refuses a port for its lingering connections, and there the option
  // would let the port be shared.)
  acceptor.set_option(asio::socket_base::reuse_address(true));
#endif
  beast::error_code ec;
  acceptor.bind(endpoint, ec);
  if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) acceptor.close();
  return ec;
}

TBookServer::~TBookServer() { Stop(); }

uint16_t TBookServer::Port() const { return FState->Acceptor.local_endpoint().port(); }

bool TBookServer::OnOwnPort() const { return FState->OwnPort; }

void TBookServer::WhenPagesClosed(std::function<void()> Closed, std::chrono::milliseconds Grace) {
  std::lock_guard lock(FState->Lock);
  FState->PagesClosed = std::move(Closed);
  FState->PagesGrace = Grace;
}

size_t TBookServer::OpenPages() const {
  std::lock_guard lock(FState->Lock);
  return FState->Pages;
}

bool TBookServer::AnyPageOpened() const {
  std::lock_guard lock(FState->Lock);
  return FState->PageChanges > 0;
}

void TBookServer::Run() {
  const auto work = asio::make_work_guard(FState->Io);
  asio::post(FState->AcceptStrand, [state = FState.get()] { state->Accept(); });
  std::vector<std::thread> threads;
  for (unsigned i = 1; i < FState->Limits.Threads; ++i) {
    try {
      threads.emplace_back([state = FState.get()] { state->RunIo(); });
    } catch (const std::system_error&) {
      break;  // no thread to be had now: the calling thread serves alone
    }
  }
  FState->RunIo();
  for (std::thread& thread : threads) thread.join();
}

void TBookServer::Stop() {
  {
    std::lock_guard lock(FState->Lock);
    FState->Stopped = true;
    FState->PagesClosed = nullptr;
  }
  FState->Io.stop();
}

}  // namespace foliant::webserve
