// Serving a payload item through the binding: time from the bind to the
// callback's first OnDataAvailable (with the control's first read of 64 KiB
// done), and how far the process's peak memory grows while the whole item is
// bound and read, for a 2 MB and a 200 MB item. For comparison, the same
// item copied whole into memory (GetExeItemStream) last, since peaks only
// grow.
//
// The program makes a book of itself (a copy with the items appended, digest
// on, written an hour back as for a book copied long before) and runs it;
// the copy measures and writes its table into a file that this program
// prints, and fails when a bind failed or served other than the item's
// bytes. Run by scripts/bench.sh under Wine; as a test (bench_smoke) with
// --smoke: a 20 MB item instead of 200 MB and one bind of each.
//
//   movie_delivery_bench.exe [--smoke]
#include <windows.h>
#include <psapi.h>
#include <urlmon.h>
#include <wrl/client.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/AppPath.h"
#include "base/testing/ChildProcess.h"
#include "base/testing/FileContents.h"
#include "movie/binding/MovieBinder.h"
#include "payload/ExeItems.h"
#include "payload/PayloadWriter.h"
#include "payload/testing/BookBuilder.h"

namespace foliant::movie::binding {
namespace {

using Microsoft::WRL::ComPtr;
namespace fs = std::filesystem;

constexpr int kRepetitions = 21;
constexpr size_t kBigItem = size_t{200} << 20, kSmokeBigItem = size_t{20} << 20;
constexpr ULONG kFirstRead = 64 << 10;

double Seconds() {
  LARGE_INTEGER now, frequency;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  return double(now.QuadPart) / double(frequency.QuadPart);
}

// Takes the stream on the first data notification and reads its first
// piece there, as the control does.
class TFirstReadCallback final : public IBindStatusCallback {
 public:
  ComPtr<IStream> Stream;
  double FirstData = 0;
  std::vector<char> Piece = std::vector<char>(kFirstRead);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IBindStatusCallback) {
      *out = static_cast<IBindStatusCallback*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE OnStartBinding(DWORD, IBinding*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetPriority(LONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnLowResource(DWORD) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnProgress(ULONG, ULONG, ULONG, LPCWSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnStopBinding(HRESULT, LPCWSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetBindInfo(DWORD*, BINDINFO*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnDataAvailable(DWORD, DWORD, FORMATETC*, STGMEDIUM* medium) override {
    Stream = medium->pstm;
    ULONG got = 0;
    Stream->Read(Piece.data(), kFirstRead, &got);
    FirstData = Seconds();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE OnObjectAvailable(REFIID, IUnknown*) override { return S_OK; }

  // The rest, read as the control would, piece by piece.
  uint64_t ReadRest() {
    uint64_t total = kFirstRead;
    ULONG got = 0;
    while (SUCCEEDED(Stream->Read(Piece.data(), kFirstRead, &got)) && got) total += got;
    Stream.Reset();
    return total;
  }
};

struct TPeaks {
  double WorkingSet, Pagefile;  // MB
};
TPeaks Peaks() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return {counters.PeakWorkingSetSize / 1048576.0, counters.PagefileUsage ? counters.PeakPagefileUsage / 1048576.0 : 0};
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

bool Measure(const std::string& out, int Repetitions) {
  bool ok = true;
  std::string report;
  char line[256];
  CoInitialize(nullptr);
  // The first lookup checks the book's digest; the ones measured do not.
  payload::LocateExeItem("small.bin");

  TMovieBinder binder{TBinderSources{}};
  const char* const names[] = {"small.bin", "big.bin"};
  // Binds the item and reads it whole; the time to its first data.
  const auto bindAndRead = [&](const char* name, uint64_t& size) {
    ComPtr<IBindCtx> context;
    CreateBindCtx(0, &context);
    TFirstReadCallback callback;
    context->RegisterObjectParam(const_cast<LPOLESTR>(L"_BSCB_Holder_"), &callback);
    const TBindTarget target{TBindSource::Exe, name};
    const double start = Seconds();
    if (binder.Bind(target, context.Get()) != S_OK || !callback.Stream) return -1.0;
    const double firstData = callback.FirstData - start;
    size = callback.ReadRest();
    return firstData;
  };
  // Peaks first, one item after the other; then the times, the two items
  // taking turns so that other work on the machine falls on both alike.
  TPeaks growth[2] = {};
  uint64_t sizes[2] = {};
  for (int n = 0; n < 2; ++n) {
    const TPeaks before = Peaks();
    if (bindAndRead(names[n], sizes[n]) < 0) {
      report += std::string("bind of ") + names[n] + " failed\n";
      ok = false;
    }
    const TPeaks after = Peaks();
    growth[n] = {after.WorkingSet - before.WorkingSet, after.Pagefile - before.Pagefile};
  }
  std::vector<double> times[2];
  for (int i = 0; i < Repetitions; ++i)
    for (int n = 0; n < 2; ++n) {
      times[n].push_back(bindAndRead(names[n], sizes[n]));
      if (times[n].back() < 0) ok = false;
    }
  for (int n = 0; n < 2; ++n) {
    std::snprintf(line, sizeof line,
                  "binding  %-9s %6.1f MB: first OnDataAvailable %8.3f ms (median of %d); "
                  "peak growth: working set %6.1f MB, pagefile %6.1f MB\n",
                  names[n], sizes[n] / 1048576.0, Median(times[n]) * 1000, Repetitions, growth[n].WorkingSet,
                  growth[n].Pagefile);
    report += line;
  }
  // The item copied whole into memory before it could be handed on.
  for (int n = 0; n < 2; ++n) {
    const char* name = names[n];
    const TPeaks before = Peaks();
    const double start = Seconds();
    auto copy = payload::GetExeItemStream(name);
    const double took = Seconds() - start;
    const TPeaks after = Peaks();
    std::snprintf(line, sizeof line,
                  "copy     %-9s %6.1f MB: whole item in memory   %8.3f ms (one run);   "
                  "peak growth: working set %6.1f MB, pagefile %6.1f MB\n",
                  name, copy ? copy->Size() / 1048576.0 : 0.0, took * 1000, after.WorkingSet - before.WorkingSet,
                  after.Pagefile - before.Pagefile);
    report += line;
    if (!copy || copy->Size() != static_cast<int64_t>(sizes[n])) {
      std::snprintf(line, sizeof line, "the binding served %llu bytes of %s, not the item's %lld\n",
                    static_cast<unsigned long long>(sizes[n]), name,
                    static_cast<long long>(copy ? copy->Size() : -1));
      report += line;
      ok = false;
    }
  }
  testing::WriteWholeFile(out, report);
  return ok;
}

std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 2654435761u >> 13);
  return bytes;
}

int MakeBookAndRun(bool Smoke) {
  const std::vector<std::string> items = {payload::BuildDirectoryText({"small.bin", "big.bin"}), Pattern(2 << 20),
                                          Pattern(Smoke ? kSmokeBigItem : kBigItem)};
  payload::testing::TTempFile book(payload::testing::BookBytes(items, true, testing::ReadWholeFile(GetAppFileName())),
                                   "delivery-bench.exe");
  fs::last_write_time(book.FsPath(), fs::last_write_time(book.FsPath()) - std::chrono::hours(1));
  const fs::path report = book.FsPath().parent_path() / "report.txt";
  const std::string repetitions = std::to_string(Smoke ? 1 : kRepetitions);
  const auto code = testing::RunAndWait(book.Path(), "\"" + report.string() + "\" " + repetitions, 600000);
  std::fputs(testing::ReadWholeFile(report).c_str(), stdout);
  return code == 0u ? 0 : 1;
}

}  // namespace
}  // namespace foliant::movie::binding

int main(int argc, char** argv) {
  using namespace foliant;
  if (payload::LocateExeItem("big.bin")) {
    if (argc < 3) return 2;
    return movie::binding::Measure(argv[1], std::max(1, std::atoi(argv[2]))) ? 0 : 1;
  }
  return movie::binding::MakeBookAndRun(argc > 1 && std::strcmp(argv[1], "--smoke") == 0);
}
