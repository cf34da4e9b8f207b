#!/usr/bin/env bash
# Builds the native tree and runs every benchmark in it. Extra arguments go to
# each benchmark program (e.g. --benchmark_filter=Digest). When the Windows
# tree exists, its paint and delivery benchmarks run too, under Wine in the
# tree's default prefix (on a private Xvfb large enough for the paint
# benchmark's 1920x1080 window when no DISPLAY is set), and so do the
# player's start-up to the notice and its key press to the first frame in
# headless Chromium, in the prefix without the movie control.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/configure.sh native
for bench in build/native/payload/payload_bench build/native/bitmap/bitmap_bench build/native/webserve/webserve_bench; do  # add new benchmark programs to this list
  echo "=== $bench"
  "$bench" "$@"
done
echo "=== tools/pack/serve/bench/serve_load_bench.py" && python3 -B tools/pack/serve/bench/serve_load_bench.py build/native/tools/pack/foliant-pack
echo "=== tools/pack/bench/build_bench.sh" && tools/pack/bench/build_bench.sh build/native/tools/pack/foliant-pack
echo "=== tools/pack/bench/inspect_bench.sh" && tools/pack/bench/inspect_bench.sh build/native/tools/pack/foliant-pack
echo "=== testing/runtime/bench/first_frame.js" && node testing/runtime/bench/first_frame.js --pack build/native/tools/pack/foliant-pack sample/book
echo "=== testing/runtime/bench/web_edition.js" &&
  node testing/runtime/bench/web_edition.js --pack build/native/tools/pack/foliant-pack sample/book
echo "=== testing/runtime/bench/web_shelf.js" &&
  node testing/runtime/bench/web_shelf.js --books 100 --runs 5 --pack build/native/tools/pack/foliant-pack sample/book
echo "=== testing/runtime/bench/second_opening.js" &&
  node testing/runtime/bench/second_opening.js --pack build/native/tools/pack/foliant-pack sample/book

if [ -d build/windows ]; then
  cmake --build build/windows -j2 --target flashhost_paint_bench movie_delivery_bench foliant_startup_bench \
    foliant foliant_web_reader_win_tests
  . build/windows/wineprefixes.sh
  echo "=== build/windows/flashhost/flashhost_paint_bench.exe"
  FOLIANT_XVFB_SCREEN=2560x1440x24 cmake/wine-run.sh "$FOLIANT_WINEPREFIX" \
    build/windows/flashhost/flashhost_paint_bench.exe
  echo "=== build/windows/movie/movie_delivery_bench.exe"
  cmake/wine-run.sh "$FOLIANT_WINEPREFIX" build/windows/movie/movie_delivery_bench.exe

  # The player's start-up and its web reader, where the movie control is
  # missing: the sample book made from the Windows player.
  book=$PWD/build/windows/sample-book-bench.exe
  build/native/tools/pack/foliant-pack build --player build/windows/app/foliant.exe -o "$book" sample/book
  echo "=== build/windows/app/foliant_startup_bench.exe"
  cmake/wine-run.sh "$FOLIANT_WINEPREFIX_BARE" build/windows/app/foliant_startup_bench.exe "Z:${book//\//\\}"
  echo "=== app/bench/web_reader_first_frame.js"
  node app/bench/web_reader_first_frame.js
fi
