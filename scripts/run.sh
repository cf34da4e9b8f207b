#!/usr/bin/env bash
# Installs what is missing, builds the player and the building tool, makes the
# sample book from sample/book and a small video book (the test video in its
# payload, played by its movie from its own folder), and opens both
# under Wine. Without a display each book runs on a private Xvfb until its
# window is up; screenshots are saved as build/sample-book.png and
# build/video-book.png, then one of the sample book's page as the book shows
# it where the control is missing, in an app window of the browser
# (Chromium, the address from foliant-pack serve),
# build/sample-book-app.png, then one of the sample book where the control will
# not start (the stand-in refuses), build/sample-book-nocontrol.png (the
# book opens its page at once in an app window of the browser, our
# recording browser standing in for Edge and Chromium showing what it was
# asked for); then, where no control is
# registered, the notice's button is pressed and the page the book serves is
# saved from headless Chromium as build/sample-book-web.png; and the video
# book's debug log (what the control asked for) is printed. The same sample
# book made with the 32-bit player (the default of `foliant-pack build`) is
# opened last with the 32-bit stand-in, build/sample-book-32.png. Last, the
# Windows tool's builder window open on the sample folder,
# build/builder.png.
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
recorder_registered=
# What the app windows below started (Chromium, foliant-pack serve) and
# their scratch files; end_app_windows ends and removes them.
app_pids=()
app_scratch=()
end_app_windows() {
  for pid in "${app_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "${app_scratch[@]}"
  app_pids=()
  app_scratch=()
}
finish() {
  if [ -n "$recorder_registered" ]; then
    cmake/wine-run.sh "$prefix" reg delete "$app_paths" /f >/dev/null 2>&1 || true
  fi
  end_app_windows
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

# Debian's Chromium as this machine allows it (root needs --no-sandbox;
# --test-type: no bar over the page about it), kept off the network.
chromium_flags=(--no-sandbox --disable-gpu --disable-quic --no-first-run --disable-background-networking
  --disable-component-update --disable-sync --test-type)

# app_browser CAPTION ARG...: Chromium with a profile of its own and those
# arguments (an app window of a page), until its window titled CAPTION (the
# page's title) is up and the movie has had time to draw; end_app_windows
# ends it.
app_browser() {
  local caption=$1 profile up=
  shift
  profile=$(mktemp -d)
  app_scratch+=("$profile" "$profile.log")
  chromium "${chromium_flags[@]}" --user-data-dir="$profile" --window-position=0,0 "$@" >"$profile.log" 2>&1 &
  app_pids+=($!)
  for _ in $(seq 1 120); do
    if xwininfo -root -tree | grep -F "\"$caption\": (" | grep -q -F '"Chromium")'; then up=1; break; fi
    sleep 0.5
  done
  [ -n "$up" ] || { echo "the app window \"$caption\" did not come up: $(tail -n 5 "$profile.log")" >&2; exit 1; }
  sleep 5  # Ruffle starts and the movie draws
}

# open_book EXE CAPTION SCREENSHOT [VAR=VALUE...] [ARG...]: runs the book
# with those variables set and those arguments until its window is up and
# has painted, saves a screenshot, closes it. It runs in $book_prefix, the
# 64-bit demo prefix unless set. With $browse_record set, the book is
# expected to ask its browser (our recording browser) for its page: Chromium
# then opens what was asked, as the reader's browser would, before the
# screenshot.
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
  if [ -n "${browse_record:-}" ]; then
    local asked=()
    for _ in $(seq 1 60); do [ -s "$browse_record" ] && break; sleep 0.5; done
    read -r -a asked <"$browse_record" || true
    [ ${#asked[@]} -gt 0 ] || { echo "the book asked its browser for nothing" >&2; exit 1; }
    echo "the book asked its browser for: ${asked[*]}"
    app_browser "$caption" "${asked[@]}"
  fi
  import -window root "$shot"
  xwininfo -name "$caption" | sed -n 's/^ *\(Absolute upper-left [XY]\|Width\|Height\): */  \1: /p'
  echo "the window \"$caption\" is up; screenshot: $PWD/$shot"
  end_app_windows
  WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
  wait "$book_pid" 2>/dev/null || true
  book_pid=
}

# app_window FOLDER SCREENSHOT: the book folder served by foliant-pack serve,
# its page in an app window of Chromium (the window the book opens where
# the control is missing), sized by the book's open mode as the book sizes
# it; a screenshot of that window; then both are ended.
config_of() { sed -n "s:.*<$2>\(.*\)</$2>.*:\1:p" "$1/ExeConfig.xml"; }
app_window() {
  local folder=$1 shot=$2 caption out url= size window geometry
  caption=$(caption_of "$folder")
  out=$(mktemp)
  app_scratch+=("$out")
  "$pack" serve "$folder" >"$out" 2>&1 &
  app_pids+=($!)
  for _ in $(seq 1 100); do
    url=$(head -n 1 "$out" | grep -x 'http://127\.0\.0\.1:[0-9]*/' || true)
    [ -n "$url" ] && break
    sleep 0.1
  done
  [ -n "$url" ] || { echo "foliant-pack serve gave no address: $(cat "$out")" >&2; exit 1; }
  case $(config_of "$folder" WindowOpenMode) in
    1) size=--window-size="$(config_of "$folder" WindowOpenWidth),$(config_of "$folder" WindowOpenHeight)" ;;
    3) size=--start-fullscreen ;;
    *) size=--start-maximized ;;
  esac
  app_browser "$caption" "$size" --app="$url"
  window=$(xwininfo -root -tree | grep -F "\"$caption\": (" | grep -F '"Chromium")' | awk '{print $1; exit}')
  geometry=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /Width:/ {w=$NF} /Height:/ {h=$NF} END {printf "%dx%d+%d+%d", w, h, x, y}')
  import -window root -crop "$geometry" +repage "$shot"
  echo "the page of $folder in an app window at $url ($geometry); screenshot: $PWD/$shot"
  end_app_windows
}

open_book "$book" "$(caption_of sample/book)" build/sample-book.png
app_window sample/book build/sample-book-app.png
# The same book where the control will not start: it opens its page at
# once in an app window of the browser it finds under App Paths, and its
# own window steps aside. Our recording browser is that browser (registered
# as msedge.exe in the demo prefix for this one opening, so that Wine starts
# no browser of this machine); Chromium then opens what it was asked for.
app_paths='HKCU\Software\Microsoft\Windows\CurrentVersion\App Paths\msedge.exe'
recorder=$PWD/build/windows/app/foliant_browser_recorder.exe
record=$(mktemp)
cmake/wine-run.sh "$prefix" reg add "$app_paths" /ve /d "Z:${recorder//\//\\}" /f >/dev/null
recorder_registered=1
browse_record=$record open_book "$book" "$(caption_of sample/book)" build/sample-book-nocontrol.png \
  FOLIANT_STANDIN_FAIL=IClassFactory::CreateInstance "FOLIANT_BROWSER_RECORD=Z:${record//\//\\}"
cmake/wine-run.sh "$prefix" reg delete "$app_paths" /f >/dev/null
recorder_registered=
rm -f "$record"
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
# The Windows tool's builder window on the sample folder (nothing is made):
# a screenshot of the window alone. The tool runs from a folder laid out as
# the release's, its players beside it, so that the window shows the
# player's icon as the book's and could make the book.
builder_caption="Foliant: make a book"
sample_folder=$(realpath sample/book)
tool_dir=build/builder-tool
mkdir -p "$tool_dir"
cp build/windows/tools/pack/foliant-pack.exe "$tool_dir/"
cp build/windows32/app/foliant.exe "$tool_dir/foliant32.exe"
cp build/windows/app/foliant.exe "$tool_dir/foliant64.exe"
cmake/wine-run.sh "$prefix" "$tool_dir/foliant-pack.exe" --window "Z:${sample_folder//\//\\}" &
book_pid=$!
builder_up=
for _ in $(seq 1 120); do
  if xwininfo -name "$builder_caption" >/dev/null 2>&1; then builder_up=1; break; fi
  sleep 0.5
done
[ -n "$builder_up" ] || { echo "the builder window did not come up" >&2; exit 1; }
sleep 2  # let it paint
geometry=$(xwininfo -name "$builder_caption" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
  /Width:/ {w=$NF} /Height:/ {h=$NF} END {printf "%dx%d+%d+%d", w, h, x, y}')
import -window root -crop "$geometry" +repage build/builder.png
echo "the builder window on sample/book ($geometry); screenshot: $PWD/build/builder.png"
WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
wait "$book_pid" 2>/dev/null || true
book_pid=
