#!/usr/bin/env bash
# Wall time and peak memory of foliant-pack build on a large book folder:
# the sample book's folder with 400 MB of pictures beside it (100 files of
# 4 MB of random bytes, which neither the check nor the digest can skip).
# Each foliant-pack given builds the same folder in turn, --runs times, after
# one run each that warms the page cache and is not counted; the medians are
# printed. Give an older build beside the tree's to see what a change costs.
# The player is the Windows tree's foliant.exe where it is built, else a few
# bytes standing in for one. --small makes the pictures a thousandth of that,
# with one run (the smoke test, bench_smoke): every build must still succeed
# and verify.
#
#   tools/pack/bench/build_bench.sh [--small] [--runs N] [--player FILE]
#                                   [FOLIANT-PACK [OTHER-FOLIANT-PACK...]]   (default: the native tree's)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
scale=1 runs=5 player=$root/build/windows/app/foliant.exe
while [ $# -gt 0 ]; do
  case $1 in
    --small) scale=1000 runs=1; shift ;;
    --runs) runs=$2; shift 2 ;;
    --player) player=$2; shift 2 ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || set -- "$root/build/native/tools/pack/foliant-pack"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ ! -f "$player" ]; then player=$work/player.exe; printf 'MZ standing in for the player' >"$player"; fi

folder="$work/Large Book"
cp -r "$root/sample/book" "$folder"
mkdir -p "$folder/pictures"
for k in $(seq -w 1 100); do
  head -c $((4 * 1024 * 1024 / scale)) /dev/urandom >"$folder/pictures/p$k.jpg"
done
printf 'player: %s\nfolder: %d MB in %d files\n' "$player" $(($(du -sb "$folder" | cut -f1) >> 20)) "$(find "$folder" -type f | wc -l)"

declare -A times
build() {  # index, foliant-pack: one build; its wall seconds and peak MB appended to times[index]
  local out=$work/book-$1.exe
  /usr/bin/time -f "%e %M" -o "$work/time" "$2" build --player "$player" -o "$out" "$folder" >/dev/null 2>"$work/err" ||
    { cat "$work/err"; exit 1; }
  "$2" verify "$out" >/dev/null 2>"$work/err" || { cat "$work/err"; exit 1; }
  read -r seconds kilobytes <"$work/time"
  times[$1]+="$seconds $((kilobytes / 1024))"$'\n'
  rm -f "$out"
}
for i in $(seq $#); do build $i "${!i}"; times[$i]=; done  # warm-up
for _ in $(seq "$runs"); do
  for i in $(seq $#); do build $i "${!i}"; done
done
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
for i in $(seq $#); do
  seconds=$(printf '%s' "${times[$i]}" | cut -d' ' -f1 | median)
  megabytes=$(printf '%s' "${times[$i]}" | cut -d' ' -f2 | median)
  printf '%-60s build: %6s s %6s MB (median of %d)\n' "${!i}" "$seconds" "$megabytes" "$runs"
done
