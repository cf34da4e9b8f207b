// Start-up to the notice where the movie control is missing, against the
// least a Win32 program does to show a window (foliant_minimal_window.exe,
// beside this program). For each run, the two take turns: the book (made
// with a web reader, so the notice has its button) is timed from
// CreateProcess to the notice's button visible in its window, with the
// moment its main window showed on the way; the yardstick from
// CreateProcess to its window visible. Each is closed before the next
// starts; one run of each comes first and is not counted.
//
//   cmake/wine-run.sh "$FOLIANT_WINEPREFIX_BARE" foliant_startup_bench.exe BOOK.exe [--runs N]
//
// Prints a line per run, then the medians and their ratio (goal 1.3):
//   startup run=1 book_window_ms=… book_notice_ms=… minimal_ms=…
//   startup_summary runs=N book_window_median_ms=… book_notice_median_ms=… minimal_median_ms=… ratio=…
// Run by scripts/bench.sh under Wine in the prefix without the control; not a test.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/testing/NoticeWindows.h"
#include "app/testing/RunningBook.h"
#include "base/AppPath.h"
#include "ui/testing/WindowWatch.h"

namespace {

using foliant::app::testing::kNoticeButtonCaption;
using foliant::app::testing::MovieControlRegistered;
using foliant::app::testing::NoticeOf;
using foliant::ui::testing::VisibleWindowOf;
using foliant::ui::testing::WindowText;

constexpr const char* kMinimalTitle = "Minimal window";
constexpr double kGoal = 1.3;
constexpr double kTimeoutMs = 30000;

double NowMs() {
  static const LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return double(now.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

// The notice's button, shown with its caption, inside the book's window.
bool NoticeButtonShows(HWND book) {
  const HWND button = NoticeOf(book).Button;
  return button && WindowText(button) == kNoticeButtonCaption;
}

// A program started for one run; closed (or ended) with the object.
class TStarted {
 public:
  explicit TStarted(const std::string& exe) {
    std::string commandLine = "\"" + exe + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    Started = NowMs();
    if (!CreateProcessA(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &FInfo))
      throw std::runtime_error("cannot start " + exe + " (error " + std::to_string(GetLastError()) + ")");
  }
  ~TStarted() {
    if (Window) PostMessageA(Window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(FInfo.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(FInfo.hProcess, 1);
    WaitForSingleObject(FInfo.hProcess, 10000);
    CloseHandle(FInfo.hThread);
    CloseHandle(FInfo.hProcess);
  }
  TStarted(const TStarted&) = delete;
  TStarted& operator=(const TStarted&) = delete;

  // Milliseconds from CreateProcess until `done()` holds, checked every
  // millisecond; throws when the process ends or the time runs out first.
  template <class Condition>
  double Until(const char* what, Condition done) {
    for (;;) {
      if (done()) return NowMs() - Started;
      if (WaitForSingleObject(FInfo.hProcess, 0) == WAIT_OBJECT_0)
        throw std::runtime_error(std::string("the program ended before ") + what);
      if (NowMs() - Started > kTimeoutMs) throw std::runtime_error(std::string("no ") + what + " in 30 s");
      Sleep(1);
    }
  }

  DWORD Pid() const { return FInfo.dwProcessId; }

  double Started = 0;
  HWND Window = nullptr;

 private:
  PROCESS_INFORMATION FInfo{};
};

struct TBookTimes {
  double WindowMs;
  double NoticeMs;
};

TBookTimes StartBook(const std::string& book) {
  TStarted started(book);
  const double window = started.Until("book window", [&] { return (started.Window = VisibleWindowOf(started.Pid(), "TfrmMain")) != nullptr; });
  const double notice = started.Until("notice button", [&] { return NoticeButtonShows(started.Window); });
  return {window, notice};
}

double StartMinimal(const std::string& exe) {
  TStarted started(exe);
  const double ms = started.Until("minimal window", [&] {
    return (started.Window = VisibleWindowOf(started.Pid(), "FoliantMinimalWindow")) != nullptr;
  });
  if (WindowText(started.Window) != kMinimalTitle) throw std::runtime_error("the yardstick's window has another title");
  return ms;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t m = values.size() / 2;
  return values.size() % 2 ? values[m] : (values[m - 1] + values[m]) / 2;
}

int Run(int argc, char** argv) {
  std::string book;
  int runs = 9;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--runs" && i + 1 < argc)
      runs = std::atoi(argv[++i]);
    else if (book.empty() && arg.rfind("--", 0) != 0)
      book = arg;
    else
      book.clear(), runs = 0, i = argc;
  }
  if (book.empty() || runs < 1) {
    std::fprintf(stderr, "usage: foliant_startup_bench.exe BOOK.exe [--runs N]\n");
    return 2;
  }
  if (MovieControlRegistered()) {
    std::fprintf(stderr, "the movie control is registered here: run in the prefix without it\n");
    return 2;
  }
  const std::string minimal = foliant::GetAppDirFile("foliant_minimal_window.exe");

  StartBook(book);  // not counted: the files' first time
  StartMinimal(minimal);
  std::vector<double> windows, notices, minimals;
  for (int run = 1; run <= runs; ++run) {
    double minimalMs = 0;
    TBookTimes bookTimes{};
    if (run % 2) {
      bookTimes = StartBook(book);
      minimalMs = StartMinimal(minimal);
    } else {
      minimalMs = StartMinimal(minimal);
      bookTimes = StartBook(book);
    }
    windows.push_back(bookTimes.WindowMs);
    notices.push_back(bookTimes.NoticeMs);
    minimals.push_back(minimalMs);
    std::printf("startup run=%d book_window_ms=%.1f book_notice_ms=%.1f minimal_ms=%.1f\n", run, bookTimes.WindowMs,
                bookTimes.NoticeMs, minimalMs);
    std::fflush(stdout);
  }
  const double ratio = Median(notices) / Median(minimals);
  std::printf(
      "startup_summary runs=%d book_window_median_ms=%.1f book_notice_median_ms=%.1f minimal_median_ms=%.1f "
      "ratio=%.3f goal=%.1f met=%s\n",
      runs, Median(windows), Median(notices), Median(minimals), ratio, kGoal, ratio <= kGoal ? "yes" : "no");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "startup bench: %s\n", e.what());
    return 1;
  }
}
