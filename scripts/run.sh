#!/usr/bin/env bash
# Installs what is missing, builds the player and the building tool, makes the
# sample book from sample/book and opens it under Wine. Without a display the
# book runs on a private Xvfb until its window is up; a screenshot of it is
# saved as build/sample-book.png, then one of the same book where the control
# will not start (the stand-in refuses), build/sample-book-nocontrol.png.
# The demo plays the 64-bit player, which Wine runs on every machine here.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/configure.sh native windows

book=build/sample-book.exe
build/native/tools/pack/foliant-pack build --player build/windows/app/foliant.exe -o "$book" sample/book
build/native/tools/pack/foliant-pack list "$book"
build/native/tools/pack/foliant-pack verify "$book"

. build/windows/wineprefixes.sh
prefix=$FOLIANT_WINEPREFIX_DEMO
caption=$(sed -n 's:.*<ExeCaption>\(.*\)</ExeCaption>.*:\1:p' sample/book/ExeConfig.xml)
x11_driver='HKCU\Software\Wine\X11 Driver'

if [ -n "${DISPLAY:-}" ]; then
  # The desktop's window manager frames the window.
  cmake/wine-run.sh "$prefix" reg delete "$x11_driver" /v Managed /f >/dev/null 2>&1 || true
  echo "opening $book"
  exec cmake/wine-run.sh "$prefix" "$book"
fi

. scripts/xvfb.sh
start_xvfb
book_pid=
finish() {
  if [ -n "$book_pid" ]; then
    WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
    wait "$book_pid" 2>/dev/null || true
  fi
  stop_xvfb
}
trap finish EXIT

# No window manager here: Wine frames and places the window itself.
cmake/wine-run.sh "$prefix" reg add "$x11_driver" /v Managed /d N /f >/dev/null 2>&1

# shoot_book PNG [VAR=VALUE...]: opens the book with those variables set,
# waits for its window, lets it paint, takes a screenshot and closes it.
shoot_book() {
  local shot=$1 up=
  shift
  env "$@" cmake/wine-run.sh "$prefix" "$book" &
  book_pid=$!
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

shoot_book build/sample-book.png
# The same book where the control will not start: its window says so.
shoot_book build/sample-book-nocontrol.png FOLIANT_STANDIN_FAIL=IClassFactory::CreateInstance
