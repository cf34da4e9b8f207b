#!/usr/bin/env bash
# Installs what is missing, builds the four trees and runs every test:
# native, with sanitizers and a short fuzz run, the 64-bit and 32-bit Windows
# programs under Wine on a private X display, and last our movies in a real Flash runtime
# (Ruffle in headless Chromium; the native tree's tests labelled runtime).
set -uo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh || exit 1
# The release's Linux tool is built in a root of an older Debian, fetched
# while the trees build.
mkdir -p build
scripts/linux_tool.sh fetch > build/linux-tool-fetch.log 2>&1 &
fetching=$!
scripts/configure.sh || exit 1
wait $fetching || { cat build/linux-tool-fetch.log; exit 1; }

. scripts/xvfb.sh
start_xvfb || exit 1
finish() {
  for tree in windows windows32; do
    [ -f build/$tree/wineprefixes.sh ] || continue
    . build/$tree/wineprefixes.sh
    for prefix in "${FOLIANT_WINEPREFIXES[@]}"; do
      [ -d "$prefix" ] && WINEPREFIX=$prefix wineserver -k 2>/dev/null
    done
  done
  stop_xvfb
}
trap finish EXIT

status=0
# The release archives, from the trees just built and the Linux tool built
# against an older C library (the windows tree's dist_archives test makes
# them again, unpacks and uses them).
echo "=== release"
scripts/linux_tool.sh || status=1
scripts/dist.sh || status=1
for tree in native sanitize windows windows32; do
  echo "=== tests: $tree"
  exclude=()
  [ "$tree" = native ] && exclude=(-LE runtime)
  ctest --test-dir "build/$tree" -j"$(nproc)" --output-on-failure "${exclude[@]}" || status=1
done
echo "=== tests: runtime"
ctest --test-dir build/native -L runtime --no-tests=error --output-on-failure || status=1
exit $status
