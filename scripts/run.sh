#!/usr/bin/env bash
# Installs what is missing, builds the player and the building tool, makes the
# sample book from sample/book and a small video book (the test video in its
# payload, played by its movie from its own folder), and opens both
# under Wine. Without a display each book runs on a private Xvfb until its
# window is up; screenshots are saved as build/sample-book.png and
# build/video-book.png, then one of the sample book where the control will
# not start (the stand-in refuses), build/sample-book-nocontrol.png (its
# notice offers the book in the web browser); then, where no control is
# registered, the notice's button is pressed and the page the book serves is
# saved from headless Chromium as build/sample-book-web.png; and the video
# book's debug log (what the control asked for) is printed. The same sample
# book made with the 32-bit player (the default of `foliant-pack build`) is
# opened last with the 32-bit stand-in, build/sample-book-32.png.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/configure.sh native windows windows32

pack=build/native/tools/pack/foliant-pack
player=build/windows/app/foliant.exe
book=build/sample-book.exe
"$pack" build --player "$player" -o "$book" sample/book
"$pack" list "$book"
"$pack" verify "$book"
player32=build/windows32/app/foliant.exe
book32=build/sample-book-32.exe
"$pack" build --player "$player32" -o "$book32" sample/book
"$pack" verify "$book32"

video_dir=build/video-book
video_book=build/video-book.exe
rm -rf "$video_dir"
python3 -B tools/sample/make_video_book.py "$video_dir" build/native/testing/runtime/test.flv
"$pack" build --player "$player" -o "$video_book" "$video_dir"
"$pack" list "$video_book"

. build/windows/wineprefixes.sh
prefix=$FOLIANT_WINEPREFIX_DEMO
# The 32-bit book runs in the 32-bit tree's own (win32) demo prefix, where
# the 32-bit stand-in is registered.
prefix32=$(. build/windows32/wineprefixes.sh && echo "$FOLIANT_WINEPREFIX_DEMO")
caption_of() { sed -n 's:.*<ExeCaption>\(.*\)</ExeCaption>.*:\1:p' "$1/ExeConfig.xml"; }
x11_driver='HKCU\Software\Wine\X11 Driver'
video_log=video-book.log  # beside the book, debug mode

if [ -n "${DISPLAY:-}" ]; then
  # The desktop's window manager frames the windows.
  for p in "$prefix" "$prefix32"; do
    cmake/wine-run.sh "$p" reg delete "$x11_driver" /v Managed /f >/dev/null 2>&1 || true
  done
  echo "opening $video_book, $book32 and $book"
  cmake/wine-run.sh "$prefix" "$video_book" -d "-f$video_log" &
  cmake/wine-run.sh "$prefix32" "$book32" &
  exec cmake/wine-run.sh "$prefix" "$book"
fi

. scripts/xvfb.sh
start_xvfb
book_pid=
finish() {
  if [ -n "$book_pid" ]; then
    WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
    WINEPREFIX=$prefix32 wineserver -k 2>/dev/null || true
    wait "$book_pid" 2>/dev/null || true
  fi
  stop_xvfb
}
trap finish EXIT

# No window manager here: Wine frames and places the window itself.
cmake/wine-run.sh "$prefix" reg add "$x11_driver" /v Managed /d N /f >/dev/null 2>&1

# open_book EXE CAPTION SCREENSHOT [VAR=VALUE...] [ARG...]: runs the book
# with those variables set and those arguments until its window is up and
# has painted, saves a screenshot, closes it. It runs in $book_prefix, the
# 64-bit demo prefix unless set.
open_book() {
  local exe=$1 caption=$2 shot=$3 prefix=${book_prefix:-$prefix}
  shift 3
  local vars=()
  while [ $# -gt 0 ] && [[ $1 == *=* && $1 != -* ]]; do vars+=("$1"); shift; done
  env "${vars[@]}" cmake/wine-run.sh "$prefix" "$exe" "$@" &
  book_pid=$!
  local up=
  for _ in $(seq 1 120); do
    if xwininfo -name "$caption" >/dev/null 2>&1; then up=1; break; fi
    kill -0 "$book_pid" 2>/dev/null || break
    sleep 0.5
  done
  [ -n "$up" ] || { echo "the book's window \"$caption\" did not come up" >&2; exit 1; }
  sleep 2  # let it paint
  import -window root "$shot"
  xwininfo -name "$caption" | sed -n 's/^ *\(Absolute upper-left [XY]\|Width\|Height\): */  \1: /p'
  echo "the window \"$caption\" is up; screenshot: $PWD/$shot"
  WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
  wait "$book_pid" 2>/dev/null || true
  book_pid=
}

open_book "$book" "$(caption_of sample/book)" build/sample-book.png
# The same book where the control will not start: its window says so.
open_book "$book" "$(caption_of sample/book)" build/sample-book-nocontrol.png \
  FOLIANT_STANDIN_FAIL=IClassFactory::CreateInstance
# Where no control is registered: Enter on the notice's button, the address
# the book opens read in headless Chromium (web_reader_sample_test.js, with
# the Windows half of its test program; our recording browser stands in for
# Wine's), the page saved.
FOLIANT_PACK=$pack FOLIANT_PLAYER=$player FOLIANT_WINE_RUN=cmake/wine-run.sh \
  FOLIANT_WINEPREFIX_BARE=$FOLIANT_WINEPREFIX_BARE \
  FOLIANT_WEB_READER_TESTS=build/windows/app/foliant_web_reader_win_tests.exe \
  FOLIANT_WEB_READER_SHOT=build/sample-book-web.png node app/web_reader_sample_test.js
echo "the sample book read in the browser from its own window; screenshot: $PWD/build/sample-book-web.png"
rm -f "build/$video_log"
open_book "$video_book" "$(caption_of "$video_dir")" build/video-book.png -d "-f$video_log"
echo "what the video book's movie asked for (build/$video_log):"
grep -a -i "furl\|loading" "build/$video_log" | sed 's/^/  /' || true
# The same sample book on the 32-bit player, with the 32-bit stand-in.
cmake/wine-run.sh "$prefix32" reg add "$x11_driver" /v Managed /d N /f >/dev/null 2>&1
book_prefix=$prefix32 open_book "$book32" "$(caption_of sample/book)" build/sample-book-32.png
