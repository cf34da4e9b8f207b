#!/usr/bin/env bash
# Time and peak memory of foliant-pack list and verify on hostile books:
#   many   400,000 empty items (finding each item's place)
#   big    one item of 1 GiB (verify reads it; a hole on disk)
#   wide   a directory of 10.5 million entries (list prints them)
#   player a player part of 1 GiB before a small payload (list reads only
#          the headers and resources it needs; a hole on disk)
# The books are written straight in the payload format, without a digest,
# into a temporary folder that is removed afterwards. --small makes each a
# thousandth of that (the smoke test, bench_smoke): the commands must still
# succeed on them.
#
#   tools/pack/bench/inspect_bench.sh [--small] [FOLIANT-PACK]   (default: the native tree's)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
scale=1
if [ "${1:-}" = --small ]; then scale=1000; shift; fi
pack=${1:-$here/../../../build/native/tools/pack/foliant-pack}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
many=$((400000 / scale)) big=$(((1 << 30) / scale)) wide=$((10500000 / scale))

python3 - "$work" "$here/../testing" "$many" "$big" "$wide" <<'PY'
import os, sys
sys.path.insert(0, sys.argv[2])
from book_file import write_book

work = sys.argv[1]
n, big, wide = (int(a) for a in sys.argv[3:6])
write_book(os.path.join(work, "many.exe"),
           "".join("e%d=%d\r\n" % (k, k) for k in range(1, n)).encode(), [b""] * (n - 1))
write_book(os.path.join(work, "big.exe"), b"big.bin=1\r\n", [b""], hole=big)
write_book(os.path.join(work, "wide.exe"), b"a=1\n" * wide, [b"x"])
write_book(os.path.join(work, "player.exe"), b"a=1\r\n", [b"x"], player_hole=big)
PY

run() {  # what, command...: wall time and peak resident memory
  local what=$1; shift
  /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>"$work/err" || { cat "$work/err"; exit 1; }
  read -r seconds kilobytes <"$work/time"
  printf '%-40s %8s s %8d MB\n' "$what" "$seconds" $((kilobytes / 1024))
}
for f in many big wide player; do printf '%-10s %6d MB on disk\n' "$f.exe" $(($(stat -c %s "$work/$f.exe") >> 20)); done
run "verify, $many empty items" "$pack" verify "$work/many.exe"
run "list, $many entries" "$pack" list "$work/many.exe"
run "verify, one item of $((big >> 20)) MiB" "$pack" verify "$work/big.exe"
run "list, $wide entries" "$pack" list "$work/wide.exe"
run "list, a player part of $((big >> 20)) MiB" "$pack" list "$work/player.exe"
