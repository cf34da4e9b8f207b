#!/usr/bin/env bash
# Time and peak memory of foliant-pack list and verify on hostile books:
#   many   400,000 empty items (finding each item's place)
#   big    one item of 1 GiB (verify reads it; a hole on disk)
#   wide   a directory of 10.5 million entries (list prints them)
# The books are written straight in the payload format, without a digest,
# into a temporary folder that is removed afterwards.
#
#   tools/pack/bench/inspect_bench.sh [FOLIANT-PACK]   (default: the native tree's)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
pack=${1:-$here/../../../build/native/tools/pack/foliant-pack}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work" "$here/../testing" <<'PY'
import os, sys
sys.path.insert(0, sys.argv[2])
from book_file import write_book

work = sys.argv[1]
n = 400000
write_book(os.path.join(work, "many.exe"),
           "".join("e%d=%d\r\n" % (k, k) for k in range(1, n)).encode(), [b""] * (n - 1))
write_book(os.path.join(work, "big.exe"), b"big.bin=1\r\n", [b""], hole=1 << 30)
write_book(os.path.join(work, "wide.exe"), b"a=1\n" * 10500000, [b"x"])
PY

run() {  # what, command...: wall time and peak resident memory
  local what=$1; shift
  /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>"$work/err" || { cat "$work/err"; exit 1; }
  read -r seconds kilobytes <"$work/time"
  printf '%-40s %8s s %8d MB\n' "$what" "$seconds" $((kilobytes / 1024))
}
for f in many big wide; do printf '%-10s %6d MB on disk\n' "$f.exe" $(($(stat -c %s "$work/$f.exe") >> 20)); done
run "verify, 400,000 empty items" "$pack" verify "$work/many.exe"
run "list, 400,000 entries" "$pack" list "$work/many.exe"
run "verify, one item of 1 GiB" "$pack" verify "$work/big.exe"
run "list, 10.5 million entries" "$pack" list "$work/wide.exe"
