#!/usr/bin/env bash
# Serving a 200 MB item the way a reader meets it: the book's first open,
# with nothing of it in the page cache. Times `foliant-pack serve` answering
# one request for the item (its digest pass over the payload included) and,
# as the yardstick, reading the whole book file once, each from a cold
# cache (root only: the cache is dropped through /proc/sys/vm/drop_caches;
# without root it exits 77). Prints the medians of RUNS runs (default 3) and
# their ratio; the item must arrive whole. MB sets the item's size (the smoke
# test, bench_smoke, runs it once with 8 MB). FOLIANT_PACK names the tool,
# else the native tree's.
# usage: bench_serve_cold.sh [RUNS [MB]]   (after scripts/configure.sh native)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
megabytes=${2:-200}
pack=${FOLIANT_PACK:-$PWD/build/native/tools/pack/foliant-pack}
[ -x "$pack" ] || { echo "build the native tree first (scripts/configure.sh native)" >&2; exit 2; }
[ -w /proc/sys/vm/drop_caches ] || { echo "dropping the page cache needs root" >&2; exit 77; }

work=$(mktemp -d)
server=
finish() {
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT

# A book of the sample's files and one large item; any file can be the player.
cp -r sample/book "$work/book"
head -c "${megabytes}M" /dev/urandom >"$work/book/big.bin"
head -c 65536 /dev/urandom >"$work/player.exe"
"$pack" build --player "$work/player.exe" -o "$work/book.exe" "$work/book" >/dev/null
mv "$work/book/big.bin" "$work/item"

cold() { sync; echo 3 >/proc/sys/vm/drop_caches; }
seconds() { local t0 t1; t0=$(date +%s.%N); "$@" >/dev/null; t1=$(date +%s.%N); awk "BEGIN { print $t1 - $t0 }"; }
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

read_times=() serve_times=()
for _ in $(seq "$runs"); do
  cold
  read_times+=("$(seconds cat "$work/book.exe")")

  cold
  "$pack" serve "$work/book.exe" >"$work/url" 2>/dev/null &
  server=$!
  for _ in $(seq 100); do [ -s "$work/url" ] && break; sleep 0.05; done
  url=$(head -n 1 "$work/url")
  [ -n "$url" ] || { echo "foliant-pack serve did not start" >&2; exit 1; }
  serve_times+=("$(seconds curl -sf -o /dev/null "${url%/}/book/big.bin")")
  # Untimed: the bytes served are the item's.
  curl -sf "${url%/}/book/big.bin" | cmp -s - "$work/item" || { echo "the item did not arrive whole" >&2; exit 1; }
  kill "$server"; wait "$server" 2>/dev/null || true
  server=
done

read_median=$(printf '%s\n' "${read_times[@]}" | median)
serve_median=$(printf '%s\n' "${serve_times[@]}" | median)
printf 'cold read of the book (%s bytes): %.3f s  (runs: %s)\n' \
  "$(stat -c %s "$work/book.exe")" "$read_median" "${read_times[*]}"
printf 'cold serve of the %s MB item:        %.3f s  (runs: %s)\n' "$megabytes" "$serve_median" "${serve_times[*]}"
awk "BEGIN { printf \"ratio: %.2f\\n\", $serve_median / $read_median }"
