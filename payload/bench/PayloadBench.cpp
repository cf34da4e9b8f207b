// Digest throughput against OpenSSL's MD5 on the same data, and the cost of
// one named lookup in a large book with and without the digest check.

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "payload/ExeItems.h"
#include "payload/PayloadDigest.h"
#include "payload/ReadOnlyFile.h"
#include "payload/testing/BookBuilder.h"

namespace {

using foliant::payload::testing::TTempFile;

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

// A book of the given size: the directory, a small page and one large movie.
const TTempFile& Book(int megabytes, bool withDigest) {
  static std::map<std::pair<int, bool>, std::unique_ptr<TTempFile>> books;
  auto& book = books[{megabytes, withDigest}];
  if (!book) {
    const std::string big(static_cast<size_t>(megabytes) << 20, 'm');
    book = std::make_unique<TTempFile>(
        foliant::payload::testing::NamedBookBytes({{"page.jpg", std::string(4096, 'p')}, {"book.swf", big}}, withDigest));
  }
  return *book;
}

void BM_LookupSmallItem(benchmark::State& state) {
  const TTempFile& book = Book(static_cast<int>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) {
    auto stream = foliant::payload::GetExeItemStream("page.jpg", book.Path());
    if (!stream) state.SkipWithError("lookup failed");
    benchmark::DoNotOptimize(stream);
  }
  state.SetLabel(state.range(1) ? "with digest" : "without digest");
}

// The yardstick for the digest lookup: read the whole file once and digest
// all of it once.
void BM_ReadFileOnceAndDigestOnce(benchmark::State& state) {
  const TTempFile& book = Book(static_cast<int>(state.range(0)), true);
  for (auto _ : state) {
    auto file = foliant::payload::TReadOnlyFile::Open(book.Path());
    std::vector<uint8_t> bytes(static_cast<size_t>(file->Size()));
    file->ReadAt(0, bytes.data(), bytes.size());
    benchmark::DoNotOptimize(foliant::payload::PayloadDigest(bytes.data(), static_cast<uint32_t>(bytes.size())));
  }
}

// The same yardstick without the cost of faulting in one large fresh block:
// read in 1 MiB pieces into one buffer and digest as they come.
void BM_ReadFileInPiecesAndDigest(benchmark::State& state) {
  const TTempFile& book = Book(static_cast<int>(state.range(0)), true);
  std::vector<uint8_t> piece(1 << 20);
  for (auto _ : state) {
    auto file = foliant::payload::TReadOnlyFile::Open(book.Path());
    foliant::payload::TPayloadDigester digester;
    for (int64_t at = 0, size = file->Size(); at < size; at += static_cast<int64_t>(piece.size()))
      digester.Update(piece.data(), file->ReadAt(at, piece.data(), piece.size()));
    benchmark::DoNotOptimize(digester.Final());
  }
}

BENCHMARK(BM_LookupSmallItem)->Args({100, 1})->Args({1, 0})->Args({100, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFileOnceAndDigestOnce)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFileInPiecesAndDigest)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
