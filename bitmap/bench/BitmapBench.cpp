// Pixel routines in pixels per second beside their yardsticks, run on the
// same data in the same process: memcpy for copies, pixman's OVER on
// a8r8g8b8 for blending; and the host's per-frame work at 1920 x 1080.

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>
#include <random>
#include <vector>

#include "bitmap/Draw.h"
#include "bitmap/Pixels.h"

namespace foliant::bitmap {
namespace {

constexpr int kFrameWidth = 1920, kFrameHeight = 1080;
constexpr int64_t kFramePixels = int64_t{kFrameWidth} * kFrameHeight;

// Random pixels: colours and alphas anywhere in 0..255.
std::vector<TovColor> RandomPixels(int64_t count, unsigned seed) {
  std::vector<TovColor> pixels(static_cast<size_t>(count));
  std::mt19937 rng(seed);
  for (auto& p : pixels) p = rng();
  return pixels;
}

// Runs of this many pixels: a short row, a full-HD row, a whole frame.
void RowSizes(benchmark::internal::Benchmark* b) { b->Arg(64)->Arg(kFrameWidth)->Arg(kFramePixels); }

void Report(benchmark::State& state, int64_t pixels) {
  state.SetItemsProcessed(state.iterations() * pixels);
  state.SetBytesProcessed(state.iterations() * pixels * 4);
}

void BM_Memcpy(benchmark::State& state) {
  const int64_t n = state.range(0);
  auto src = RandomPixels(n, 1), dst = RandomPixels(n, 2);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), static_cast<size_t>(n) * 4);
    benchmark::ClobberMemory();
  }
  Report(state, n);
}
BENCHMARK(BM_Memcpy)->Apply(RowSizes);

void BM_CopyRow(benchmark::State& state) {
  const int64_t n = state.range(0);
  auto src = RandomPixels(n, 1), dst = RandomPixels(n, 2);
  const TRowRoutine copyRow = RowRoutines().CopyRow;
  for (auto _ : state) {
    copyRow(src.data(), dst.data(), n);
    benchmark::ClobberMemory();
  }
  Report(state, n);
}
BENCHMARK(BM_CopyRow)->Apply(RowSizes);

void BlendBenchmark(benchmark::State& state, TRowRoutine row) {
  const int64_t n = state.range(0);
  auto src = RandomPixels(n, 1), dst = RandomPixels(n, 2);
  for (auto _ : state) {
    row(src.data(), dst.data(), n);
    benchmark::ClobberMemory();
  }
  Report(state, n);
}
void BM_BlendRowPlain(benchmark::State& state) { BlendBenchmark(state, rows::BlendPlain); }
void BM_BlendRowWide(benchmark::State& state) { BlendBenchmark(state, rows::BlendWide); }
BENCHMARK(BM_BlendRowPlain)->Apply(RowSizes);
BENCHMARK(BM_BlendRowWide)->Apply(RowSizes);

// pixman's OVER of the same pixels, as one row or as the 1920-wide frame.
void BM_PixmanOver(benchmark::State& state) {
  const int64_t n = state.range(0);
  const int width = n >= kFrameWidth ? kFrameWidth : static_cast<int>(n);
  const int height = static_cast<int>(n / width);
  auto src = RandomPixels(n, 1), dst = RandomPixels(n, 2);
  pixman_image_t* s = pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, src.data(), width * 4);
  pixman_image_t* d = pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, dst.data(), width * 4);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, s, nullptr, d, 0, 0, 0, 0, 0, 0, width, height);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(s);
  pixman_image_unref(d);
  Report(state, n);
}
BENCHMARK(BM_PixmanOver)->Apply(RowSizes);

void BM_KeyedRow(benchmark::State& state) {
  const int64_t n = state.range(0);
  auto src = RandomPixels(n, 1), dst = RandomPixels(n, 2);
  for (size_t i = 0; i < src.size(); i += 3) src[i] = (src[i] & 0xFF000000u) | KeyColor;  // a third keyed
  const TRowRoutine keyedRow = RowRoutines().KeyedRow;
  for (auto _ : state) {
    keyedRow(src.data(), dst.data(), n);
    benchmark::ClobberMemory();
  }
  Report(state, n);
}
BENCHMARK(BM_KeyedRow)->Apply(RowSizes);

// Nearest-neighbour opaque stretch onto a 1920 x 1080 surface, from a
// smaller and from a larger source; counted in destination pixels.
void BM_StretchCopy(benchmark::State& state) {
  const int sw = static_cast<int>(state.range(0)), sh = static_cast<int>(state.range(1));
  auto src = RandomPixels(int64_t{sw} * sh, 1), dst = RandomPixels(kFramePixels, 2);
  const TovPixels from{src.data(), sw, sh}, to{dst.data(), kFrameWidth, kFrameHeight};
  for (auto _ : state) {
    DrawPixels(from, to, TovDrawMode::Copy, {0, 0, kFrameWidth, kFrameHeight}, {0, 0, sw, sh});
    benchmark::ClobberMemory();
  }
  Report(state, kFramePixels);
}
BENCHMARK(BM_StretchCopy)->Args({1280, 720})->Args({2560, 1440});

// Two memcpy calls of a frame's 8.3 MB: the yardstick of the frame below.
void BM_FrameTwoMemcpy(benchmark::State& state) {
  auto back = RandomPixels(kFramePixels, 1), frame = RandomPixels(kFramePixels, 2),
       screen = RandomPixels(kFramePixels, 3);
  const size_t bytes = static_cast<size_t>(kFramePixels) * 4;
  for (auto _ : state) {
    std::memcpy(frame.data(), back.data(), bytes);
    std::memcpy(screen.data(), frame.data(), bytes);
    benchmark::ClobberMemory();
  }
  Report(state, kFramePixels);
}
BENCHMARK(BM_FrameTwoMemcpy)->Unit(benchmark::kMillisecond);

// The host's frame: the background copied into the frame, then the frame
// onto a surface of screen size, both as bitmap-to-bitmap draws.
void BM_FrameCompose(benchmark::State& state) {
  auto back = RandomPixels(kFramePixels, 1), frame = RandomPixels(kFramePixels, 2),
       screen = RandomPixels(kFramePixels, 3);
  const TovPixels b{back.data(), kFrameWidth, kFrameHeight}, f{frame.data(), kFrameWidth, kFrameHeight},
      s{screen.data(), kFrameWidth, kFrameHeight};
  const TRect all{0, 0, kFrameWidth, kFrameHeight};
  for (auto _ : state) {
    DrawPixels(b, f, TovDrawMode::Copy, DestRectAt(0, 0, all), all);
    DrawPixels(f, s, TovDrawMode::Copy, DestRectAt(0, 0, all), all);
    benchmark::ClobberMemory();
  }
  Report(state, kFramePixels);
}
BENCHMARK(BM_FrameCompose)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace foliant::bitmap

BENCHMARK_MAIN();
