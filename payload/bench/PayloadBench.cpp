// Digest throughput against OpenSSL's MD5 on the same data, the cost of a
// named lookup in a large book with and without the digest check once the
// book has been checked, and reading every item of a book of many items.

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "payload/ExeExtReader.h"
#include "payload/ExeItems.h"
#include "base/testing/FileContents.h"
#include "payload/PayloadDigest.h"
#include "payload/PayloadFormat.h"
#include "payload/PayloadWriter.h"
#include "base/ReadOnlyFile.h"
#include "payload/testing/BookBuilder.h"

namespace {

const std::vector<uint8_t>& Data(size_t size) {
  static std::vector<uint8_t> data;
  if (data.size() < size) {
    data.resize(size);
    for (size_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>(i * 2654435761u >> 13);
  }
  return data;
}

void BM_PayloadDigest(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  const auto& data = Data(n);
  for (auto _ : state) benchmark::DoNotOptimize(foliant::payload::PayloadDigest(data.data(), static_cast<uint32_t>(n)));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n));
}

void BM_OpenSslMd5(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  const auto& data = Data(n);
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int outLength = 0;
  for (auto _ : state) {
    EVP_Digest(data.data(), n, out, &outLength, EVP_md5(), nullptr);
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n));
}

BENCHMARK(BM_PayloadDigest)->Arg(4 << 10)->Arg(1 << 20)->Arg(64 << 20);
BENCHMARK(BM_OpenSslMd5)->Arg(4 << 10)->Arg(1 << 20)->Arg(64 << 20);

// A book of about the given size in a temporary folder: the directory, a
// small page and one large movie of zeros, written as a hole so that even a
// 1 GB book costs neither time nor disk to make. Its write time is put an
// hour back, as for a book copied onto the machine long before it is read.
class TBigBook {
 public:
  TBigBook(int megabytes, bool withDigest) {
    using namespace foliant::payload;
    namespace fs = std::filesystem;
    FDir = fs::temp_directory_path() / ("foliant-bench-" + std::to_string(std::random_device()()));
    fs::create_directories(FDir);
    FPath = FDir / "book.exe";
    const std::string page(4096, 'p');
    const std::string directory = BuildDirectoryText({"page.jpg", "book.swf"});
    const int64_t movie = (int64_t(megabytes) << 20) - 4096 - 1024;
    const std::string player = "MZ-player-image";

    TPayloadDigester digester;
    digester.Update(directory.data(), directory.size());
    digester.Update(page.data(), page.size());
    const std::vector<uint8_t> zeros(1 << 20);
    for (int64_t left = movie; left > 0; left -= static_cast<int64_t>(zeros.size()))
      digester.Update(zeros.data(), static_cast<size_t>(std::min<int64_t>(left, zeros.size())));
    const std::vector<int32_t> sizes = {static_cast<int32_t>(directory.size()), static_cast<int32_t>(page.size()),
                                        static_cast<int32_t>(movie)};
    const std::vector<uint8_t> tail = BuildPayloadTail(sizes, withDigest, digester.Final());

    const std::string head = player + directory + page;
    foliant::testing::WriteWholeFile(FPath, head);
    fs::resize_file(FPath, head.size() + static_cast<uint64_t>(movie));
    std::ofstream(FPath, std::ios::binary | std::ios::app)
        .write(reinterpret_cast<const char*>(tail.data()), static_cast<std::streamsize>(tail.size()));
    fs::last_write_time(FPath, fs::last_write_time(FPath) - std::chrono::hours(1));
  }
  ~TBigBook() {
    std::error_code ignored;
    std::filesystem::remove_all(FDir, ignored);
  }
  std::string Path() const { return FPath.string(); }

 private:
  std::filesystem::path FDir, FPath;
};

const TBigBook& Book(int megabytes, bool withDigest) {
  static std::map<std::pair<int, bool>, std::unique_ptr<TBigBook>> books;
  auto& book = books[{megabytes, withDigest}];
  if (!book) book = std::make_unique<TBigBook>(megabytes, withDigest);
  return *book;
}

// Every lookup after the first in a book whose file has not changed: the
// digest was checked by the first, so only the directory is read.
void BM_SecondLookupSmallItem(benchmark::State& state) {
  const TBigBook& book = Book(static_cast<int>(state.range(0)), state.range(1) != 0);
  if (!foliant::payload::GetExeItemStream("page.jpg", book.Path())) state.SkipWithError("first lookup failed");
  for (auto _ : state) {
    auto stream = foliant::payload::GetExeItemStream("page.jpg", book.Path());
    if (!stream) state.SkipWithError("lookup failed");
    benchmark::DoNotOptimize(stream);
  }
  state.SetLabel(state.range(1) ? "with digest" : "without digest");
}

// The first lookup after the book's file changed: the whole payload is
// digested again. Each run moves the write time (still an hour back) so that
// the reader meets a file state it has not checked yet.
void BM_FirstLookupSmallItem(benchmark::State& state) {
  namespace fs = std::filesystem;
  const TBigBook& book = Book(static_cast<int>(state.range(0)), true);
  const fs::file_time_type base = fs::last_write_time(book.Path());
  int64_t step = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::last_write_time(book.Path(), base + std::chrono::seconds(++step));
    state.ResumeTiming();
    auto stream = foliant::payload::GetExeItemStream("page.jpg", book.Path());
    if (!stream) state.SkipWithError("lookup failed");
    benchmark::DoNotOptimize(stream);
  }
  fs::last_write_time(book.Path(), base);
}

// What the first lookup with the digest costs, for comparison: read the
// whole file in 1 MiB pieces and digest it.
void BM_ReadFileInPiecesAndDigest(benchmark::State& state) {
  const TBigBook& book = Book(static_cast<int>(state.range(0)), true);
  std::vector<uint8_t> piece(1 << 20);
  for (auto _ : state) {
    auto file = foliant::TReadOnlyFile::Open(book.Path());
    foliant::payload::TPayloadDigester digester;
    for (int64_t at = 0, size = file->Size(); at < size; at += static_cast<int64_t>(piece.size()))
      digester.Update(piece.data(), file->ReadAt(at, piece.data(), piece.size()));
    benchmark::DoNotOptimize(digester.Final());
  }
}

BENCHMARK(BM_SecondLookupSmallItem)
    ->Args({100, 1})->Args({100, 0})->Args({1024, 1})->Args({1024, 0})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstLookupSmallItem)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFileInPiecesAndDigest)->Arg(100)->Unit(benchmark::kMillisecond);

// Takes what it is given and keeps none of it.
class TDiscardStream : public foliant::TStream {
 public:
  size_t Read(void*, size_t) override { return 0; }
  size_t Write(const void*, size_t count) override { return count; }
  int64_t Seek(int64_t, foliant::SeekOrigin) override { return 0; }
  int64_t Size() const override { return 0; }
  void SetSize(int64_t) override {}
};

// What verify does with a book of many empty items: open it, then read every
// item. Each item's place must be found without adding up the ones before.
void BM_ReadEveryItemOfManyEmptyItems(benchmark::State& state) {
  const auto count = static_cast<size_t>(state.range(0));
  std::vector<std::string> items(count);
  items[0] = "dir";
  const foliant::payload::testing::TTempFile book(foliant::payload::testing::BookBytes(items, true));
  for (auto _ : state) {
    const foliant::payload::TExeExtReader reader(book.Path());
    TDiscardStream sink;
    for (int32_t i = 0; i < reader.Count(); ++i) reader.ReadItem(i, sink);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
}

BENCHMARK(BM_ReadEveryItemOfManyEmptyItems)->Arg(400000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
