// The book's server: a 200 MB item sent over HTTP against reading the same
// bytes from the file, with the peak memory the serving adds; and the second
// request of a small item in a 1 GB digested book, which needs no pass over
// the payload, also while the book is young (written moments ago), with the
// bytes read per request; and a file of the web reader read range by range
// by a client that does not take gzip.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>

#include "base/testing/FileContents.h"
#include "payload/PayloadDigest.h"
#include "payload/PayloadFormat.h"
#include "payload/PayloadWriter.h"
#include "base/ReadOnlyFile.h"
#include "webserve/BookServer.h"
#include "webserve/WebReader.h"
#include "webserve/testing/WebReaderBytes.h"

namespace {

namespace asio = boost::asio;
namespace fs = std::filesystem;
using namespace foliant;

constexpr int64_t kSmall = 4096;

// A book with a small page and one large movie of zeros, written out or
// (filled false) left as a hole, which costs no time or disk to make even at
// 1 GB. Its write time is an hour back, as for a book copied onto the machine
// long before it is read; or (young) an hour ahead, as for a book just built
// that stays young throughout the run.
class TBigBook {
 public:
  TBigBook(int megabytes, bool withDigest, bool filled, bool young = false) {
    FDir = fs::temp_directory_path() / ("foliant-serve-bench-" + std::to_string(std::random_device()()));
    fs::create_directories(FDir);
    FPath = FDir / "book.exe";
    const std::string page(kSmall, 'p');
    const std::string directory = payload::BuildDirectoryText({"page.jpg", "movie.flv"});
    FMovie = (int64_t(megabytes) << 20) - kSmall - 1024;
    const std::string player = "MZ-player-image";

    payload::TPayloadDigester digester;
    digester.Update(directory.data(), directory.size());
    digester.Update(page.data(), page.size());
    const std::vector<uint8_t> zeros(1 << 20);
    for (int64_t left = FMovie; left > 0; left -= static_cast<int64_t>(zeros.size()))
      digester.Update(zeros.data(), static_cast<size_t>(std::min<int64_t>(left, zeros.size())));
    const std::vector<uint8_t> tail = payload::BuildPayloadTail(
        {static_cast<int32_t>(directory.size()), static_cast<int32_t>(page.size()), static_cast<int32_t>(FMovie)},
        withDigest, digester.Final());

    const std::string head = player + directory + page;
    FMovieOffset = static_cast<int64_t>(head.size());
    testing::WriteWholeFile(FPath, head);
    if (filled) {
      // The movie's zeros written out, so that reading them costs what
      // reading a real item costs.
      std::ofstream out(FPath, std::ios::binary | std::ios::app);
      for (int64_t left = FMovie; left > 0; left -= static_cast<int64_t>(zeros.size()))
        out.write(reinterpret_cast<const char*>(zeros.data()), static_cast<std::streamsize>(std::min<int64_t>(left, zeros.size())));
    } else {
      fs::resize_file(FPath, head.size() + static_cast<uint64_t>(FMovie));
    }
    std::ofstream(FPath, std::ios::binary | std::ios::app)
        .write(reinterpret_cast<const char*>(tail.data()), static_cast<std::streamsize>(tail.size()));
    fs::last_write_time(FPath, fs::last_write_time(FPath) + (young ? 1 : -1) * std::chrono::hours(1));
  }
  ~TBigBook() {
    std::error_code ignored;
    fs::remove_all(FDir, ignored);
  }
  const fs::path& Path() const { return FPath; }
  int64_t MovieSize() const { return FMovie; }
  int64_t MovieOffset() const { return FMovieOffset; }

 private:
  fs::path FDir, FPath;
  int64_t FMovie = 0, FMovieOffset = 0;
};

// One server per book for the whole run, on a thread of its own.
struct TServedBook {
  TBigBook Book;
  uint16_t Port = 0;
  TServedBook(int megabytes, bool withDigest, bool filled, bool young = false)
      : Book(megabytes, withDigest, filled, young) {
    auto server = std::make_shared<webserve::TBookServer>(webserve::OpenBookFile(Book.Path(), 1252), nullptr, 1252, 0);
    Port = server->Port();
    std::thread([server] { server->Run(); }).detach();
  }
};

TServedBook& Served(int megabytes, bool withDigest, bool filled, bool young = false) {
  static std::map<std::tuple<int, bool, bool>, std::unique_ptr<TServedBook>> books;
  auto& book = books[{megabytes, withDigest, young}];
  if (!book) book = std::make_unique<TServedBook>(megabytes, withDigest, filled, young);
  return *book;
}

// The bytes this process has read so far (Linux: /proc/self/io); 0 where
// the system does not tell.
int64_t BytesReadByProcess() {
  std::ifstream io("/proc/self/io");
  std::string key;
  int64_t value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return 0;
}

// A client on one kept-alive connection that reads each answer's body in
// pieces and drops it. Answers the body's length.
class TClient {
 public:
  explicit TClient(uint16_t port) : FSocket(FIo), FPort(port) {
    FSocket.connect({asio::ip::make_address_v4("127.0.0.1"), port});
  }
  int64_t Get(const std::string& name) {
    const std::string request = "GET /book/" + name + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(FPort) + "\r\n\r\n";
    asio::write(FSocket, asio::buffer(request));
    asio::streambuf head;
    const size_t headLength = asio::read_until(FSocket, head, "\r\n\r\n");
    const std::string text(asio::buffers_begin(head.data()), asio::buffers_begin(head.data()) + static_cast<std::ptrdiff_t>(headLength));
    const size_t at = text.find("Content-Length: ");
    if (text.compare(0, 12, "HTTP/1.1 200") != 0 || at == std::string::npos) return -1;
    const int64_t length = std::stoll(text.substr(at + 16));
    head.consume(headLength);
    int64_t left = length - static_cast<int64_t>(head.size());
    head.consume(head.size());
    while (left > 0) left -= static_cast<int64_t>(FSocket.read_some(asio::buffer(FPiece)));
    return length;
  }

 private:
  asio::io_context FIo;
  asio::ip::tcp::socket FSocket;
  uint16_t FPort;
  std::vector<char> FPiece = std::vector<char>(256 * 1024);
};

int64_t PeakResidentKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Registered first, so that no benchmark before it has raised the peak.
void BM_ServeLargeItem(benchmark::State& state) {
  TServedBook& served = Served(static_cast<int>(state.range(0)) + 1, true, true);
  TClient client(served.Port);
  client.Get("page.jpg");  // the digest is checked here, outside the timing
  const int64_t peakBefore = PeakResidentKiB();
  for (auto _ : state) {
    if (client.Get("movie.flv") != served.Book.MovieSize()) state.SkipWithError("the item did not arrive whole");
  }
  state.SetBytesProcessed(state.iterations() * served.Book.MovieSize());
  state.counters["peak_growth_MB"] = static_cast<double>(PeakResidentKiB() - peakBefore) / 1024.0;
}

// The yardstick: the same bytes read from the file in the same pieces.
void BM_ReadLargeItemFromFile(benchmark::State& state) {
  TServedBook& served = Served(static_cast<int>(state.range(0)) + 1, true, true);
  const auto file = TReadOnlyFile::OpenPath(served.Book.Path());
  std::vector<char> piece(256 * 1024);
  for (auto _ : state) {
    for (int64_t at = 0; at < served.Book.MovieSize();)
      at += static_cast<int64_t>(file->ReadAt(served.Book.MovieOffset() + at, piece.data(),
                                              static_cast<size_t>(std::min<int64_t>(piece.size(), served.Book.MovieSize() - at))));
    benchmark::DoNotOptimize(piece.data());
  }
  state.SetBytesProcessed(state.iterations() * served.Book.MovieSize());
}

// The second yardstick: what the loopback connection itself carries. A
// socket answers every request with a fixed head and the same number of
// bytes from memory, in the same pieces; the same client reads them.
void BM_SendFromMemoryOverLoopback(benchmark::State& state) {
  const int64_t size = ((int64_t(state.range(0)) + 1) << 20) - kSmall - 1024;
  static asio::io_context io;
  static asio::ip::tcp::acceptor acceptor(io, {asio::ip::make_address_v4("127.0.0.1"), 0});
  static const bool started = [size] {
    std::thread([size] {
      for (;;) {
        asio::ip::tcp::socket socket(io);
        acceptor.accept(socket);
        socket.set_option(asio::ip::tcp::no_delay(true));
        const std::vector<char> piece(256 * 1024, 'm');
        const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(size) + "\r\n\r\n";
        boost::system::error_code ec;
        asio::streambuf request;
        while (!ec) {
          const size_t length = asio::read_until(socket, request, "\r\n\r\n", ec);
          if (ec) break;
          request.consume(length);
          asio::write(socket, asio::buffer(head), ec);
          for (int64_t left = size; left > 0 && !ec;) {
            const size_t n = static_cast<size_t>(std::min<int64_t>(left, piece.size()));
            asio::write(socket, asio::buffer(piece.data(), n), ec);
            left -= static_cast<int64_t>(n);
          }
        }
      }
    }).detach();
    return true;
  }();
  benchmark::DoNotOptimize(started);
  TClient client(acceptor.local_endpoint().port());
  for (auto _ : state) {
    if (client.Get("movie.flv") != size) state.SkipWithError("the bytes did not arrive whole");
  }
  state.SetBytesProcessed(state.iterations() * size);
}

// Every request after the first in a book whose file has not changed: the
// first checked the digest, so only the item is read, young book or not.
void BM_ServeSecondRequestSmallItem(benchmark::State& state) {
  const bool young = state.range(2) != 0;
  TServedBook& served = Served(static_cast<int>(state.range(0)), state.range(1) != 0, false, young);
  TClient client(served.Port);
  if (client.Get("page.jpg") != kSmall) state.SkipWithError("the first request failed");
  const int64_t readBefore = BytesReadByProcess();
  const int64_t peakBefore = PeakResidentKiB();
  for (auto _ : state) {
    if (client.Get("page.jpg") != kSmall) state.SkipWithError("a request failed");
  }
  state.counters["read_per_request_KB"] =
      static_cast<double>(BytesReadByProcess() - readBefore) / 1024.0 / static_cast<double>(state.iterations());
  state.counters["peak_growth_MB"] = static_cast<double>(PeakResidentKiB() - peakBefore) / 1024.0;
  state.SetLabel(std::string(state.range(1) ? "with digest" : "without digest") + (young ? ", young" : ""));
}

// A 16 MB file of the web reader (Ruffle's WebAssembly is near 15 MB) asked
// for in 256 KB ranges, as a client that does not take gzip asks, from a
// reader that has inflated nothing yet: the file is inflated once for all
// its ranges, not once for each.
void BM_WebFileByRanges(benchmark::State& state) {
  static const std::string raw = [] {
    std::string text;
    std::mt19937 random(7);
    while (text.size() < (16u << 20)) text += "function f" + std::to_string(random() % 5000) + "(){return 1;}\n";
    return text;
  }();
  static const std::string block = webserve::testing::WebReaderBytes({{"ruffle/big.wasm", raw}});
  constexpr size_t kRange = 256 * 1024;
  std::vector<char> piece(kRange);
  for (auto _ : state) {
    state.PauseTiming();
    const auto reader = webserve::WebReaderInMemory(reinterpret_cast<const unsigned char*>(block.data()), block.size());
    const webserve::TWebFile* file = reader->Find("ruffle/big.wasm");
    state.ResumeTiming();
    for (size_t at = 0; at < raw.size(); at += kRange) {
      const std::shared_ptr<const std::string> bytes = reader->Inflated(*file);
      std::copy_n(bytes->data() + at, std::min(kRange, bytes->size() - at), piece.data());
    }
    benchmark::DoNotOptimize(piece.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(raw.size()));
  state.counters["ranges"] = static_cast<double>((raw.size() + kRange - 1) / kRange);
}

BENCHMARK(BM_ServeLargeItem)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadLargeItemFromFile)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SendFromMemoryOverLoopback)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ServeSecondRequestSmallItem)
    ->Args({1024, 1, 0})
    ->Args({1024, 0, 0})
    ->Args({1024, 1, 1})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(BM_WebFileByRanges)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
