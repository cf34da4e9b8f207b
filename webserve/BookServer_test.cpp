// The server on 127.0.0.1 with short limits, driven by a plain socket client.
#include "webserve/BookServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <new>
#include <thread>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include "payload/testing/BookBuilder.h"
#include "webserve/testing/WebReaderBytes.h"

namespace foliant::webserve {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

constexpr unsigned kCodePage = 1252;  // Windows Latin 1

// Every limit short, so that a connection that waits is seen closed at once.
TServeLimits ShortLimits() {
  // Threads and MaxConnections keep their defaults; a test that needs another cap sets it itself.
  TServeLimits limits;
  limits.Idle = 200ms;
  limits.RequestRead = 200ms;
  limits.WriteStall = 200ms;
  return limits;
}

// Longer than any short limit and the time a closed connection takes to be
// seen: what waits this long is never closed.
constexpr auto kPatience = 5s;

// The long run of blanks compresses to very little, so the stored gzip form and the inflated text
// differ plainly in size as well as in content.
const std::string kPage = "<!doctype html><title>the page</title>" + std::string(2000, ' ');
const std::string kScript = "'use strict'; // Ruffle";
const std::string kWasmName = "826bb0938097485a2c9d.wasm";

// The web reader every test server serves its page and Ruffle from.
std::shared_ptr<const TWebReader> TestWebReader() {
  // Static, because the reader is made from a bare pointer and a size: the bytes stay in place for
  // as long as any server of any test may read them.
  static const std::string block = testing::WebReaderBytes(
      {{"page/index.html", kPage}, {"ruffle/ruffle.js", kScript}, {"ruffle/" + kWasmName, "wasm bytes"}});
  return WebReaderInMemory(reinterpret_cast<const unsigned char*>(block.data()), block.size());
}

// A server on its own thread for the test's length.
class TRunningServer {
 public:
  // Port 0 lets the system pick a free port, so tests never compete for a fixed one. The
  // constructor of TBookServer already listens, so a client may connect before the thread reaches
  // Run; it then waits in the listen queue.
  TRunningServer(std::unique_ptr<TBookSource> book, const TServeLimits& limits)
      : FServer(std::move(book), TestWebReader(), kCodePage, 0, limits), FThread([this] { FServer.Run(); }) {}
  // Set before it runs.
  template <class Setup>
  TRunningServer(std::unique_ptr<TBookSource> book, const TServeLimits& limits, Setup setup)
      : FServer(std::move(book), TestWebReader(), kCodePage, 0, limits),
        FThread([this, setup] {
          // Runs on the server's thread ahead of Run, so no connection has been accepted yet when
          // the setup takes effect. The setup is copied into the thread, but what it captures by
          // reference must outlive this object.
          setup(FServer);
          FServer.Run();
        }) {}
  TBookServer& Server() { return FServer; }
  ~TRunningServer() {
    // Stop comes first, since the join would otherwise wait for a Run that has no reason to
    // return. It also works when the thread has not reached Run yet: a stopped I/O context makes
    // run return at once.
    FServer.Stop();
    FThread.join();
  }
  uint16_t Port() const { return FServer.Port(); }
  std::string Host() const { return "127.0.0.1:" + std::to_string(Port()); }

 private:
  // Declared before the thread, because members are built in this order and the thread uses the
  // server as soon as it starts.
  TBookServer FServer;
  std::thread FThread;
};

// One connection; every read waits at most the time it is given.
class TClient {
 public:
  explicit TClient(uint16_t port, int receiveBuffer = 0) : FSocket(FIo) {
    FSocket.open(tcp::v4());
    // Set between open and connect, because TCP settles its window scaling while connecting. Zero
    // leaves the system's own size.
    if (receiveBuffer) FSocket.set_option(asio::socket_base::receive_buffer_size(receiveBuffer));
    FSocket.connect({asio::ip::make_address_v4("127.0.0.1"), port});
  }
  void Send(const std::string& bytes) { asio::write(FSocket, asio::buffer(bytes)); }

  // Everything that arrives until the server closes the connection or the
  // time is up; Closed() tells which.
  std::string ReadUntilClosed(std::chrono::steady_clock::duration wait) {
    // The condition never holds, so the read ends by an error, the server's close among them, or
    // by the time running out.
    return Read(wait, [](const std::string&) { return false; });
  }
  // One answer: its header and a body of its Content-Length.
  std::string ReadAnswer(std::chrono::steady_clock::duration wait = kPatience) {
    // Asked again after every piece that arrives, since an answer may come split anywhere, even
    // inside its header.
    return Read(wait, [](const std::string& got) {
      const size_t end = got.find("\r\n\r\n");
      if (end == std::string::npos) return false;
      const size_t at = got.find("Content-Length: ");
      // The name with its colon and blank is 16 characters long, and stoul stops at the line break
      // after the digits. Without the field, or with a match beyond the header, the length counts
      // as 0, which lets a 304 or a 101 end with its header.
      const size_t length = at < end ? std::stoul(got.substr(at + 16)) : 0;
      // The 4 is the blank line's "\r\n\r\n". For the item "picture" the answer is whole at end +
      // 4 + 7 bytes.
      return got.size() >= end + 4 + length;
    });
  }
  bool Closed() const { return FClosed; }

 private:
  // Chains short reads on the client's own I/O context, driven by the calling thread, until done
  // accepts what has arrived, the connection fails or the time is up. Bytes are returned in every
  // case, so a caller can look at a partial answer. What arrived goes to the caller once: the next
  // Read starts from an empty text.
  template <class Done>
  std::string Read(std::chrono::steady_clock::duration wait, Done done) {
    std::string got;
    char piece[64 * 1024];
    // A std::function rather than auto, so that the handler can name itself to start the next
    // read. It holds references to this call's locals, which is why Read must not return while a
    // read is pending.
    std::function<void(boost::system::error_code, size_t)> onRead = [&](boost::system::error_code ec, size_t n) {
      got.append(piece, n);
      // An aborted read is this client's own cancel after the time ran out and does not count as
      // closed. Any other error does, a reset as well as an orderly end.
      if (ec) FClosed = ec != asio::error::operation_aborted;
      if (ec || done(got)) return;
      FSocket.async_read_some(asio::buffer(piece), onRead);
    };
    FSocket.async_read_some(asio::buffer(piece), onRead);
    // An earlier Read that ran out of work left the context stopped; without the restart run_for
    // would return at once and nothing would be read.
    FIo.restart();
    FIo.run_for(wait);
    // Not stopped means the time ran out with a read still pending. Cancelling it and running on
    // lets its handler finish while got, piece and onRead still exist.
    if (!FIo.stopped()) {
      FSocket.cancel();
      FIo.restart();
      FIo.run();
    }
    return got;
  }

  // Must come before the socket, which is built on it and has to be destroyed first.
  asio::io_context FIo;
  tcp::socket FSocket;
  bool FClosed = false;
};

// Further fields go in more as whole lines, each with its own "\r\n"; the last "\r\n" here is the
// blank line that ends the header. With no Connection field, HTTP/1.1 keeps the connection open
// after the answer.
std::string Get(const std::string& target, const std::string& host, const std::string& more = "") {
  return "GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\n" + more + "\r\n";
}

std::unique_ptr<TBookSource> SmallBook(const payload::testing::TTempFile& file) {
  return OpenBookFile(file.FsPath(), kCodePage);
}

TEST(BookServer, ConnectionsThatWaitAreClosedWithinTheLimits) {
  // Declared before the server, so that it is destroyed after it. The other tests keep the same
  // order.
  const payload::testing::TTempFile book(payload::testing::NamedBookBytes({{"page.png", "picture"}}));
  TRunningServer server(SmallBook(book), ShortLimits());
  const struct {
    const char* what;
    std::string sent;  // before the client waits
    bool answered;
  } cases[] = {
      {"a connection that sends nothing", "", false},
      {"a request that never ends its header", "GET /book/page.png HTTP/1.1\r\nHost: " + server.Host(), false},
      {"a connection kept alive after its answer", Get("/book/page.png", server.Host()), true},
  };
  for (const auto& c : cases) {
    TClient client(server.Port());
    if (!c.sent.empty()) client.Send(c.sent);
    if (c.answered) {
      EXPECT_NE(client.ReadAnswer().find("picture"), std::string::npos) << c.what;
    }
    // The server must close without a word: no error answer to an unfinished request, and nothing
    // after the answer already read.
    EXPECT_EQ(client.ReadUntilClosed(kPatience), "") << c.what;
    EXPECT_TRUE(client.Closed()) << c.what << " stays open";
  }
}

TEST(BookServer, AReaderThatStopsReadingIsCutOff) {
  // 32 << 20 is 33,554,432 bytes, meant to be far more than the sockets' buffers take in, so that
  // the server's writes must wait for the reader.
  const std::string movie(32 << 20, 'm');
  const payload::testing::TTempFile book(payload::testing::NamedBookBytes({{"movie.flv", movie}}));
  TRunningServer server(SmallBook(book), ShortLimits());
  // A small receive buffer fills early and leaves less of the item in flight when the client stops
  // reading.
  TClient client(server.Port(), 64 * 1024);
  client.Send(Get("/book/movie.flv", server.Host()));
  // Five times the WriteStall of 200 ms, so the limit has passed well before reading resumes.
  std::this_thread::sleep_for(1s);  // the server's writes stall meanwhile
  const std::string got = client.ReadUntilClosed(kPatience);
  EXPECT_TRUE(client.Closed());
  // What was already buffered may still arrive after the cut, so the test asks for less than the
  // whole item, not for a certain size.
  EXPECT_LT(got.size(), movie.size()) << "the whole item arrived after the reader stalled";
}

TEST(BookServer, MalformedRequestsAreAnsweredWithTheirStatusAndClosed) {
  const payload::testing::TTempFile book(payload::testing::NamedBookBytes({{"page.png", "picture"}}));
  TRunningServer server(SmallBook(book), ShortLimits());
  const std::string host = server.Host();
  std::string manyFields;
  // No line is long here; it is their sum that counts: 10 lines of 18 bytes, 90 of 19 and 900 of
  // 20 make 19,890 bytes.
  for (int i = 0; i < 1000; ++i) manyFields += "X-Field-" + std::to_string(i) + ": value\r\n";
  // The status tells which part was too long: 20,000 letters in the target give 414, the same
  // number in a field 431. The row with a body over its limit sends the Content-Length and no body
  // at all, so the refusal has to come from the announced size.
  const struct {
    const char* what;
    std::string request;
    const char* status;
  } cases[] = {
      {"no request line", "GARBAGE\r\n\r\n", "400"},
      {"a field without a colon", Get("/", host, "No colon here\r\n"), "400"},
      {"an unknown HTTP version", "GET / HTTP/9.x\r\nHost: " + host + "\r\n\r\n", "400"},
      {"a broken chunked body", Get("/", host, "Transfer-Encoding: chunked\r\n") + "zz\r\n", "400"},
      {"a target over 8 KiB", Get("/book/" + std::string(9000, 'a') + ".png", host), "414"},
      {"a request line over the header limit", Get("/book/" + std::string(20000, 'a') + ".png", host), "414"},
      {"one field over the header limit", Get("/", host, "X-Big: " + std::string(20000, 'b') + "\r\n"), "431"},
      {"too many fields", Get("/", host, manyFields), "431"},
      {"a body over its limit", Get("/", host, "Content-Length: 1000000\r\n"), "413"},
  };
  for (const auto& c : cases) {
    // A new connection for every row, since the server is expected to close after each of these
    // answers.
    TClient client(server.Port());
    client.Send(c.request);
    const std::string answer = client.ReadUntilClosed(kPatience);
    // Twelve characters hold the version, a blank and the three digits of the status; the reason
    // phrase is left out of the comparison.
    EXPECT_EQ(answer.substr(0, 12), std::string("HTTP/1.1 ") + c.status) << c.what;
    EXPECT_NE(answer.find("Connection: close\r\n"), std::string::npos) << c.what;
    EXPECT_TRUE(client.Closed()) << c.what;
  }
}

TEST(BookServer, EveryAnswerForbidsFraming) {
  const payload::testing::TTempFile book(payload::testing::NamedBookBytes({{"page.png", "picture"}}));
  TRunningServer server(SmallBook(book), ShortLimits());
  // One row for each status expected here. The item "picture" has 7 bytes, so bytes=1-2 lies
  // inside it and gives 206, while bytes=100- starts past its end and gives 416. The last row is
  // no valid request, so the fields must also be set where parsing fails.
  const struct {
    std::string request;
    const char* status;
  } cases[] = {
      {Get("/", server.Host()), "200"},
      {Get("/book/page.png", server.Host()), "200"},
      {Get("/book/page.png", server.Host(), "Range: bytes=1-2\r\n"), "206"},
      {Get("/book/page.png", server.Host(), "Range: bytes=100-\r\n"), "416"},
      {Get("/book/missing.png", server.Host()), "404"},
      {Get("/", "example.com"), "403"},
      {"POST / HTTP/1.1\r\nHost: " + server.Host() + "\r\nContent-Length: 0\r\n\r\n", "405"},
      {"GARBAGE\r\n\r\n", "400"},
  };
  for (const auto& c : cases) {
    TClient client(server.Port());
    client.Send(c.request);
    const std::string answer = client.ReadAnswer();
    EXPECT_EQ(answer.substr(0, 12), std::string("HTTP/1.1 ") + c.status) << c.request;
    // The line breaks on both sides pin the match to a whole field line with exactly this value.
    EXPECT_NE(answer.find("\r\nX-Frame-Options: DENY\r\n"), std::string::npos) << c.request;
    EXPECT_NE(answer.find("\r\nContent-Security-Policy: frame-ancestors 'none'\r\n"), std::string::npos) << c.request;
    // A refused method names the ones answered.
    EXPECT_EQ(answer.find("\r\nAllow: GET, HEAD\r\n") != std::string::npos, std::string(c.status) == "405")
        << c.request;
  }
}

TEST(BookServer, BeyondTheCapANewConnectionWaitsUntilOneEnds) {
  const payload::testing::TTempFile book(payload::testing::NamedBookBytes({{"page.png", "picture"}}));
  TServeLimits limits;  // idle connections stay while the test needs them
  // Two connections fill the cap: with Open at 2, Accept sets Paused and returns without waiting
  // for a third.
  limits.MaxConnections = 2;
  TRunningServer server(SmallBook(book), limits);
  auto first = std::make_unique<TClient>(server.Port());
  TClient second(server.Port());
  for (TClient* client : {first.get(), &second}) {
    client->Send(Get("/book/page.png", server.Host()));
    // Connecting proves nothing, since the system completes it in the listen queue. An answer
    // shows that the server has accepted the connection and counts it; kept alive, it goes on
    // holding its place.
    EXPECT_NE(client->ReadAnswer().find("picture"), std::string::npos);
  }
  TClient third(server.Port());  // the system takes it into the listen queue
  third.Send(Get("/book/page.png", server.Host()));
  EXPECT_EQ(third.ReadAnswer(500ms), "") << "a third connection was served beyond the cap of two";
  // Destroying the client closes its socket. The session's end takes Open from 2 to 1 and, as
  // accepting was paused, posts a new Accept.
  first.reset();
  // The request was sent before the place came free and has waited in the socket, so it needs no
  // second sending.
  EXPECT_NE(third.ReadAnswer().find("picture"), std::string::npos);
}

// A source that fails as a session's work may fail: out of memory.
class TFailingSource : public TBookSource {
 public:
  std::optional<payload::TExeItemRegion> Find(const std::string& Name) const override {
    // Thrown in the middle of answering: TState::Answer calls Find while it works out the route.
    // Any other name is simply not found, which gives the later connection a normal 404.
    if (Name == "fail.png") throw std::bad_alloc();
    return std::nullopt;
  }
};

// The web reader's files go out as stored to a browser that takes gzip,
// whole whatever range it asks for; inflated to one that does not. The
// book's items are never encoded.
TEST(BookServer, WebReaderFilesAreSentCompressedToThoseWhoTakeIt) {
  const payload::testing::TTempFile book(payload::testing::NamedBookBytes({{"page.png", "picture"}}));
  TRunningServer server(SmallBook(book), ShortLimits());
  const std::string host = server.Host();
  // Ranges do not apply to these encoded files: the row asking for bytes=2-5 still expects 200 and
  // the full body. The book item goes out plain even to a client that takes gzip.
  const struct {
    const char* what;
    std::string request;
    std::string status, body;
    bool gzip;
  } cases[] = {
      {"the page, gzip taken", Get("/", host, "Accept-Encoding: gzip, deflate, br\r\n"), "200", testing::Gzip(kPage), true},
      {"Ruffle, gzip taken, a range asked", Get("/ruffle/ruffle.js", host, "Accept-Encoding: gzip\r\nRange: bytes=2-5\r\n"),
       "200", testing::Gzip(kScript), true},
      {"the page, gzip refused", Get("/", host, "Accept-Encoding: gzip;q=0\r\n"), "200", kPage, false},
      {"Ruffle, no Accept-Encoding", Get("/ruffle/ruffle.js", host), "200", kScript, false},
      {"a book item, gzip taken", Get("/book/page.png", host, "Accept-Encoding: gzip\r\n"), "200", "picture", false},
      {"a file the web reader lacks", Get("/ruffle/other.wasm", host, "Accept-Encoding: gzip\r\n"), "404", "", false},
  };
  for (const auto& c : cases) {
    TClient client(server.Port());
    client.Send(c.request);
    const std::string answer = client.ReadAnswer();
    const size_t end = answer.find("\r\n\r\n");
    // An ASSERT, because the cuts below need a real position for the end of the header.
    ASSERT_NE(end, std::string::npos) << c.what;
    const std::string header = answer.substr(0, end);
    EXPECT_EQ(header.substr(9, 3), c.status) << c.what;
    EXPECT_EQ(header.find("Content-Encoding: gzip") != std::string::npos, c.gzip) << c.what;
    // Only the status and the missing encoding matter for the 404; its text is not compared.
    if (c.status != "200") continue;
    EXPECT_EQ(answer.substr(end + 4), c.body) << c.what;
    if (c.gzip) {
      EXPECT_NE(header.find("Vary: Accept-Encoding"), std::string::npos) << c.what;
    }
  }
}

TEST(BookServer, AFailureInOneSessionClosesThatConnectionOnly) {
  TRunningServer server(std::make_unique<TFailingSource>(), ShortLimits());
  TClient failing(server.Port());
  failing.Send(Get("/book/fail.png", server.Host()));
  // Not even an error answer is sent: the session ends with its exception and the connection just
  // closes.
  EXPECT_EQ(failing.ReadUntilClosed(kPatience), "");
  EXPECT_TRUE(failing.Closed());
  TClient next(server.Port());
  next.Send(Get("/book/other.png", server.Host()));
  // A 404 from the same source shows that the server still accepts and answers after the failure.
  EXPECT_EQ(next.ReadAnswer().substr(0, 12), "HTTP/1.1 404");
}

}  // namespace
}  // namespace foliant::webserve

namespace foliant::webserve {
namespace {

namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;

// The value of a header field in an answer; empty when it has none.
std::string Field(const std::string& answer, const std::string& name) {
  // The line break before the name keeps a longer field that ends in the same letters from
  // matching. The case of the name must be the one the server writes.
  const size_t at = answer.find("\r\n" + name + ": ");
  // A match beyond the blank line belongs to the body and does not count as a field.
  if (at == std::string::npos || at > answer.find("\r\n\r\n")) return "";
  // The 4 covers the "\r\n" before the name and the ": " after it: for ETag the value starts at +
  // 4 + 4.
  const size_t from = at + name.size() + 4;
  return answer.substr(from, answer.find("\r\n", from) - from);
}

TEST(BookServer, TakesTheFirstPortThatIsFreeAndSaysWhenNoneWas) {
  const payload::testing::TTempFile book(payload::testing::NamedBookBytes({{"page.png", "picture"}}));
  // Two ports held by another program, and a third that is free.
  asio::io_context io;
  // Port 0 gives a port the system picks, and this constructor binds and listens at once. The
  // false turns address reuse off, so the port is held in the plain way another program would hold
  // it.
  tcp::acceptor first(io, {asio::ip::make_address_v4("127.0.0.1"), 0}, false);
  tcp::acceptor second(io, {asio::ip::make_address_v4("127.0.0.1"), 0}, false);
  const uint16_t taken[] = {first.local_endpoint().port(), second.local_endpoint().port()};
  uint16_t free = 0;
  {
    // Learns the number of a free port and gives the port back at the end of the block. Both taken
    // ports are held meanwhile, so the number differs from theirs.
    tcp::acceptor probe(io, {asio::ip::make_address_v4("127.0.0.1"), 0}, false);
    free = probe.local_endpoint().port();
  }
  {
    const uint16_t ports[] = {taken[0], taken[1], free};
    // The ports are tried in order: two refusals, then the free one. Run is not needed, since the
    // constructor itself binds and listens.
    TBookServer server(SmallBook(book), TestWebReader(), kCodePage, ports);
    EXPECT_EQ(server.Port(), free);
    EXPECT_TRUE(server.OnOwnPort());
  }
  {
    // The array goes to the constructor that takes a span, which falls back to a port the system
    // picks once both are refused. The single element passed further down selects the one-port
    // constructor, which throws instead.
    TBookServer server(SmallBook(book), TestWebReader(), kCodePage, taken);
    EXPECT_FALSE(server.OnOwnPort());
    EXPECT_NE(server.Port(), taken[0]);
    EXPECT_NE(server.Port(), taken[1]);
    EXPECT_NE(server.Port(), 0);
  }
  // Asked for one port alone, a server fails without it.
  EXPECT_THROW(TBookServer(SmallBook(book), TestWebReader(), kCodePage, taken[0]), std::system_error);
}

// The server closes its connections first (an answer with Connection:
// close, and every connection when it stops), which leaves them lingering
// on its port for a while: a book opened again at once still gets its port.
TEST(BookServer, ABookOpenedAgainAtOnceKeepsItsPort) {
  const payload::testing::TTempFile book(payload::testing::NamedBookBytes({{"page.png", "picture"}}));
  uint16_t port = 0;
  {
    asio::io_context io;
    tcp::acceptor probe(io, {asio::ip::make_address_v4("127.0.0.1"), 0}, false);
    port = probe.local_endpoint().port();
  }
  const uint16_t ports[] = {port};
  // The second round matters: it binds the port while the connection of the first may still linger
  // on it.
  for (int opening = 0; opening < 2; ++opening) {
    TBookServer server(SmallBook(book), TestWebReader(), kCodePage, ports);
    // An ASSERT while no thread runs yet: leaving the test later with a thread not joined would
    // end the whole program. The check is needed because a refused port would not throw here but
    // bring another one.
    ASSERT_EQ(server.Port(), port) << "opening " << opening;
    std::thread serving([&] { server.Run(); });
    TClient client(port);
    client.Send(Get("/book/page.png", "127.0.0.1:" + std::to_string(port), "Connection: close\r\n"));
    // Reading on until the server closes keeps the client from closing first, which would leave
    // the lingering end on the client's side.
    EXPECT_NE(client.ReadUntilClosed(kPatience).find("picture"), std::string::npos);
    EXPECT_TRUE(client.Closed());
    // The thread uses the server of this round, so it must be joined before the server goes out of
    // scope.
    server.Stop();
    serving.join();
  }
}

TEST(BookServer, RuffleIsKeptThePageIsAskedAfterAndTheBookIsNeverKept) {
  const payload::testing::TTempFile book(payload::testing::NamedBookBytes({{"page.png", "picture"}}));
  TRunningServer server(SmallBook(book), ShortLimits());
  // The last member tells whether an ETag is expected. Book items and the 404 carry none, so a
  // browser has nothing to ask after with If-None-Match.
  const struct {
    std::string target;
    const char* cacheControl;
    bool validated;
  } cases[] = {
      {"/ruffle/" + kWasmName, "public, max-age=31536000, immutable", true},
      {"/ruffle/ruffle.js", "no-cache", true},
      {"/", "no-cache", true},
      {"/book/page.png", "no-store", false},
      {"/book/missing.png", "no-store", false},
  };
  for (const auto& c : cases) {
    // Both encodings are tried because the ETag is made from the encoding too: the same file has
    // one validator as gzip and another inflated.
    for (const char* encoding : {"gzip", "identity"}) {
      // One connection carries all the requests of the round, which also shows that it stays
      // usable after a 304.
      TClient client(server.Port());
      client.Send(Get(c.target, server.Host(), std::string("Accept-Encoding: ") + encoding + "\r\n"));
      const std::string answer = client.ReadAnswer();
      EXPECT_EQ(Field(answer, "Cache-Control"), c.cacheControl) << c.target;
      const std::string etag = Field(answer, "ETag");
      EXPECT_EQ(!etag.empty(), c.validated) << c.target;
      if (etag.empty()) continue;
      // The browser's copy is current: 304, no body, the validator again;
      // a copy in the other encoding is not.
      client.Send(Get(c.target, server.Host(),
                      std::string("Accept-Encoding: ") + encoding + "\r\nIf-None-Match: \"x\", " + etag + "\r\n"));
      // A 304 has no body, so a Content-Length above 0 in it would keep ReadAnswer waiting for
      // bytes that never come. The matching tag stood second in the list, after "x", so the whole
      // list has to be searched.
      const std::string again = client.ReadAnswer();
      EXPECT_EQ(again.substr(0, 12), "HTTP/1.1 304") << c.target;
      EXPECT_EQ(Field(again, "ETag"), etag) << c.target;
      EXPECT_EQ(Field(again, "Cache-Control"), c.cacheControl) << c.target;
      EXPECT_EQ(again.substr(again.find("\r\n\r\n") + 4), "") << c.target;
      // The tag of one encoding sent while asking for the other must not match, or the browser
      // would take a copy in the wrong encoding as current.
      const char* other = std::string(encoding) == "gzip" ? "identity" : "gzip";
      client.Send(Get(c.target, server.Host(),
                      std::string("Accept-Encoding: ") + other + "\r\nIf-None-Match: " + etag + "\r\n"));
      EXPECT_EQ(client.ReadAnswer().substr(0, 12), "HTTP/1.1 200") << c.target << " in the other encoding";
    }
  }
}

// A page's connection, as a browser opens it.
class TPage {
 public:
  TPage(uint16_t port, const std::string& origin, const std::string& host = "")
      : FSocket(FIo) {
    beast::get_lowest_layer(FSocket).connect({asio::ip::make_address_v4("127.0.0.1"), port});
    // Beast sends no Origin of its own, while a browser does, and PageOpened refuses a connection
    // without one.
    FSocket.set_option(websocket::stream_base::decorator([origin](websocket::request_type& req) {
      req.set(boost::beast::http::field::origin, origin);
    }));
    FSocket.handshake(host.empty() ? "127.0.0.1:" + std::to_string(port) : host, "/foliant/alive");
  }
  // Sends the close frame with the code a browser uses when a page is left, and waits for the
  // server's side of the closing.
  void Close() { FSocket.close(websocket::close_code::going_away); }

 private:
  asio::io_context FIo;
  websocket::stream<tcp::socket> FSocket;
};

TEST(BookServer, ThePagesConnectionTellsWhenTheLastPageHasGone) {
  const payload::testing::TTempFile book(payload::testing::NamedBookBytes({{"page.png", "picture"}}));
  // Atomic, because the callback counts on a server thread while the test reads it here; declared
  // before the server so that it outlives that thread.
  std::atomic<int> told{0};
  TRunningServer server(SmallBook(book), TServeLimits(), [&](TBookServer& s) {
    s.WhenPagesClosed([&] { ++told; }, 300ms);
  });
  const std::string origin = "http://127.0.0.1:" + std::to_string(server.Port());
  // Polls for up to 5 seconds in steps of 10 ms, since the server counts a page on its own
  // threads, not necessarily by the time the client's call returns.
  auto openPages = [&](size_t n) {
    for (int waited = 0; waited < 5000 && server.Server().OpenPages() != n; waited += 10)
      std::this_thread::sleep_for(10ms);
    return server.Server().OpenPages() == n;
  };
  {
    TPage page(server.Port(), origin);
    ASSERT_TRUE(openPages(1));
    // A reload: the page goes and comes back within the grace.
    page.Close();
    TPage reloaded(server.Port(), origin);
    // Twice the grace of 300 ms, so a timer started by the first close has run out by now. With
    // that close counted first, the changes went 1, 2, 3: the timer remembers 2, finds 3 and one
    // page open, and tells nothing.
    std::this_thread::sleep_for(600ms);
    EXPECT_EQ(told, 0) << "a reload ended the book";
    TPage second(server.Port(), "http://localhost:" + std::to_string(server.Port()),
                 "localhost:" + std::to_string(server.Port()));
    ASSERT_TRUE(openPages(2));
    second.Close();
    // Here the count goes from 2 to 1, so PageClosed returns before it starts a timer; the wait
    // would show a callback made too early.
    std::this_thread::sleep_for(600ms);
    EXPECT_EQ(told, 0) << "told while a page is still open";
    reloaded.Close();
    ASSERT_TRUE(openPages(0));
  }
  for (int waited = 0; waited < 5000 && told == 0; waited += 10) std::this_thread::sleep_for(10ms);
  // Exactly one call, from the timer that the last close started.
  EXPECT_EQ(told, 1);

  // Another site's page, a foreign Host and another path open nothing.
  const std::string port = std::to_string(server.Port());
  // Each row differs from a good request in what one check looks at. The foreign host has an
  // Origin that agrees with it, which must not be enough: both are compared with the server's own
  // address.
  const struct {
    const char* what;
    std::string origin, host, target;
  } refused[] = {
      {"another site", "http://example.com", "127.0.0.1:" + port, "/foliant/alive"},
      {"no origin", "", "127.0.0.1:" + port, "/foliant/alive"},
      {"another port's page", "http://127.0.0.1:1", "127.0.0.1:" + port, "/foliant/alive"},
      {"a foreign host", "http://evil.test:" + port, "evil.test:" + port, "/foliant/alive"},
      {"another path", origin, "127.0.0.1:" + port, "/book/alive"},
  };
  for (const auto& c : refused) {
    TClient client(server.Port());
    // Written by hand instead of through TPage, whose handshake would throw on a refusal and which
    // cannot leave the Origin out.
    client.Send("GET " + c.target + " HTTP/1.1\r\nHost: " + c.host + "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n" +
                "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n" +
                (c.origin.empty() ? "" : "Origin: " + c.origin + "\r\n") + "\r\n");
    const std::string answer = client.ReadAnswer();
    // Any status but 101 will do, since what matters is that no WebSocket opens.
    EXPECT_NE(answer.substr(0, 12), "HTTP/1.1 101") << c.what;
    // The pages from the first half have gone, so a count above 0 could come only from a request
    // that should have been refused.
    EXPECT_EQ(server.Server().OpenPages(), 0u) << c.what;
  }
}

}  // namespace
}  // namespace foliant::webserve
