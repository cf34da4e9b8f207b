// The host's cost of a repaint request, against what any host must pay:
// a 1920 x 1080 host in a shown window whose control (a stand-in view) draws
// one small rectangle. The yardsticks are measured in the same run, on the
// same window: one 1920 x 1080 copy of a DIB section to the window, and that
// plus one memcpy of a whole frame (8.3 MB).
//
// The host's control is the stand-in movie control, registered in the Wine
// prefix of the tests, made, connected and activated as the player does;
// the view it draws through is then replaced by the one above, so that what
// is measured is the host's work and the drawing of one rectangle.
//
// Each repetition times a block of each measure in turn (so that other work
// on the machine falls on all of them alike); the table shows the medians.
// Run by scripts/bench.sh under Wine, and once, with one repetition, as a
// test (bench_smoke) that checks that it runs and that every request drew,
// each partial one in part.
//
//   flashhost_paint_bench.exe [REPETITIONS]   (default 31)
#include <windows.h>
#include <ocidl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "flashhost/OleControl.h"
#include "flashhost/testing/FakeViewObject.h"
#include "ui/Form.h"
#include "ui/Panel.h"

namespace foliant::flashhost {
namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr RECT kDrawn{100, 100, 132, 132};
constexpr RECT kPartial{96, 96, 160, 160};

// Draws one small rectangle with a stock brush and counts its calls, and
// those limited to a rectangle (partial repaints).
class TSmallRectView : public testing::TFakeViewObject {
 public:
  long Draws = 0, PartialDraws = 0;
  HRESULT STDMETHODCALLTYPE Draw(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, HDC dc, LPCRECTL bounds, LPCRECTL,
                                 BOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR) override {
    ++Draws;
    if (bounds) ++PartialDraws;
    FillRect(dc, &kDrawn, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    return S_OK;
  }
};

// A host of the stand-in movie control. A host whose control could not be
// created shows its notice and asks no view to draw: the benchmark needs the
// control.
class TBenchHost : public TovOleControl {
 public:
  TBenchHost() : TovOleControl(nullptr) {
    FInfo.ClassId = {0xD27CDB6E, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
    FInfo.EventInterfaceId = {0xD27CDB6D, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
    CreateControl();
  }
  void UseView(IViewObject* View) { SetViewObject(View); }

 protected:
  TovControlInfo& DescribeControl() override { return FInfo; }

 private:
  TovControlInfo FInfo;
};

double Now() {
  static const double frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart);
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) / frequency;
}

struct TMeasure {
  const char* Name;
  int Iterations;
  std::function<void()> Run;
  std::vector<double> Seconds;  // per operation, one per repetition

  double Median() {
    std::sort(Seconds.begin(), Seconds.end());
    return Seconds[Seconds.size() / 2];
  }
};

void PumpMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

int Main(int Repetitions) {
  auto* form = new ui::TForm(nullptr);
  form->SetBounds(0, 0, kWidth + 40, kHeight + 60);
  auto* panel = new ui::TPanel(form);
  panel->SetBevelOuter(ui::TPanelBevel::bvNone);
  panel->SetBounds(0, 0, kWidth, kHeight);
  panel->SetParent(form);
  form->Show();
  UpdateWindow(form->Handle());

  TSmallRectView view;
  auto host = std::make_unique<TBenchHost>();
  if (host->CreateFailed()) {
    std::fprintf(stderr, "%s: the stand-in control is not registered in this Wine prefix\n",
                 host->CreateFailureLine().c_str());
    return 1;
  }
  // The player's order: window mode written (which connects), a parent,
  // activated in place, then placed.
  host->WriteWideStringProperty(133, TWideString(L"Transparent"));
  host->SetParent(panel);
  host->ActivateControl();
  host->SetBounds(0, 0, kWidth, kHeight);
  host->UseView(&view);
  IOleInPlaceSiteWindowless* site = nullptr;
  host->ClientSite()->QueryInterface(IID_IOleInPlaceSiteWindowless, reinterpret_cast<void**>(&site));
  if (!site) {
    std::fprintf(stderr, "no windowless site\n");
    return 1;
  }
  site->InvalidateRect(nullptr, FALSE);  // the first request after the bounds change repaints all
  PumpMessages();

  // The yardsticks: a DIB section of the host's size copied to the window,
  // and a memcpy of as many bytes.
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC memory = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(memory, dib);
  constexpr size_t kBytes = size_t{kWidth} * kHeight * 4;
  std::memset(bits, 0x40, kBytes);
  std::vector<unsigned char> copy(kBytes, 1);
  volatile unsigned char sink = 0;
  HDC window = GetDC(panel->Handle());
  const auto windowCopy = [&] { BitBlt(window, 0, 0, kWidth, kHeight, memory, 0, 0, SRCCOPY); };

  std::vector<TMeasure> measures;
  measures.push_back({"yardstick: window copy + 8.3 MB memcpy", 20, [&] {
                        windowCopy();
                        std::memcpy(copy.data(), bits, kBytes);
                        sink = sink + copy[kBytes / 2];
                      }, {}});
  measures.push_back({"yardstick: window copy alone", 20, windowCopy, {}});
  measures.push_back({"host: full repaint", 20, [&] { site->InvalidateRect(nullptr, FALSE); }, {}});
  measures.push_back({"host: 64x64 partial repaint", 20, [&] { site->InvalidateRect(&kPartial, FALSE); }, {}});

  for (int r = 0; r < Repetitions + 1; ++r)  // the first round warms up and is not kept
    for (TMeasure& m : measures) {
      GdiFlush();
      const double start = Now();
      for (int i = 0; i < m.Iterations; ++i) m.Run();
      GdiFlush();
      const double seconds = (Now() - start) / m.Iterations;
      if (r > 0) m.Seconds.push_back(seconds);
      PumpMessages();
    }

  // Every request draws; the window's own paint messages may add a few.
  const long requests = 1 + 2L * (Repetitions + 1) * 20;
  if (view.Draws < requests) {
    std::fprintf(stderr, "the view drew %ld times for %ld requests: the host did not repaint\n", view.Draws, requests);
    return 1;
  }
  const long partialRequests = (Repetitions + 1) * 20L;
  if (view.PartialDraws < partialRequests) {
    std::fprintf(stderr, "the view drew %ld times in part for %ld partial requests: the host repainted all\n",
                 view.PartialDraws, partialRequests);
    return 1;
  }

  const double baseline = measures[0].Median(), blit = measures[1].Median();
  const double full = measures[2].Median(), partial = measures[3].Median();
  std::printf("%dx%d host, %d repetitions of 20, medians per operation\n", kWidth, kHeight, Repetitions);
  // A screen smaller than the window clips every copy to the window alike.
  RECT visible{};
  GetClipBox(window, &visible);
  std::printf("visible part of the window: %ldx%ld\n", visible.right - visible.left, visible.bottom - visible.top);
  std::printf("%-42s %10s\n", "measure", "ms");
  for (TMeasure& m : measures) std::printf("%-42s %10.3f\n", m.Name, m.Median() * 1e3);
  std::printf("%-42s %10s %8s %s\n", "ratio", "", "goal", "");
  std::printf("%-42s %10.2f %8s %s\n", "full repaint / (window copy + memcpy)", full / baseline, "<= 1.30",
              full / baseline <= 1.3 ? "met" : "MISSED");
  std::printf("%-42s %10.2f %8s %s\n", "partial repaint / window copy", partial / blit, "<= 1.10",
              partial / blit <= 1.1 ? "met" : "MISSED");

  ReleaseDC(panel->Handle(), window);
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(dib);
  site->Release();
  host.reset();
  delete form;
  return 0;
}

}  // namespace
}  // namespace foliant::flashhost

int main(int argc, char** argv) {
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 31;
  if (FAILED(OleInitialize(nullptr))) return 1;
  const int rc = foliant::flashhost::Main(repetitions);
  OleUninitialize();
  return rc;
}
