#!/usr/bin/env bash
# The control's record of the same book under two players: the sample book
# made by the native foliant-pack with each tree's player (the 32-bit and
# the 64-bit one), opened with the stand-in control of its bitness by that
# tree's foliant_sample_book_win_tests (SampleBook_win_test.cpp), which
# leaves the record in FOLIANT_SAMPLE_TRACE; then both records compared call
# by call.
#
#   sample_book_test.sh TREE OTHER_TREE
#
# FOLIANT_PACK names the native foliant-pack. Exits 77 (skipped) when it or
# either tree's programs are not built, or when Wine cannot run a tree's
# programs here.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
pack=${FOLIANT_PACK:?FOLIANT_PACK is not set}
trees=("$1" "$2")

skip() { echo "skipped: $*" >&2; exit 77; }
[ -x "$pack" ] || skip "$pack has not been built (scripts/configure.sh native)"
for tree in "${trees[@]}"; do
  [ -f "$tree/app/foliant.exe" ] && [ -f "$tree/app/foliant_sample_book_win_tests.exe" ] ||
    skip "$tree has no foliant.exe or foliant_sample_book_win_tests.exe (scripts/configure.sh $(basename "$tree"))"
done

# Wine sees the Linux file system as drive Z:.
windows_path() { echo "Z:${1//\//\\}"; }

# The record without what differs from run to run: the repaints (the movie
# animates while the book is open, so how many Draw calls come, and for
# which rectangles, depends on time). Everything else counts, repeated calls
# too (the control is closed twice on purpose).
calls() { tr -d '\r' <"$1" | grep -v '^IViewObject::Draw '; }

work=${trees[0]}/app/sample-book-traces
for tree in "${trees[@]}"; do
  name=$(basename "$tree")
  rm -rf "${work:?}/$name" && mkdir -p "$work/$name"
  "$pack" build --player "$tree/app/foliant.exe" -o "$work/$name/sample-book.exe" "$root/sample/book" >/dev/null ||
    exit 1
  prefix=$(. "$tree/wineprefixes.sh" && echo "$FOLIANT_WINEPREFIX_SHELL")
  out=$(FOLIANT_SAMPLE_BOOK=$(windows_path "$work/$name/sample-book.exe") \
    FOLIANT_SAMPLE_TRACE=$(windows_path "$work/$name/trace.txt") \
    "$root/cmake/wine-run.sh" "$prefix" "$tree/app/foliant_sample_book_win_tests.exe" \
    --gtest_filter=SampleBook.OpensItsWindowAndPlaysItsMovieWithTheControl 2>&1)
  rc=$?
  echo "$out"
  [ $rc -eq 77 ] && exit 77
  # A case that skips itself (no control registered) leaves no record to compare.
  if [ $rc -ne 0 ] || ! grep -q '\[  PASSED  \] 1 test' <<<"$out" || grep -q '\[  SKIPPED \]' <<<"$out"; then
    echo "FAILED: the sample book under the $name player" >&2
    exit 1
  fi
done

a=$(basename "${trees[0]}") b=$(basename "${trees[1]}")
if ! diff -u --label "$a" --label "$b" <(calls "$work/$a/trace.txt") <(calls "$work/$b/trace.txt"); then
  echo "FAILED: the control saw other calls under the $a player than under the $b player" >&2
  exit 1
fi
echo "the same $(calls "$work/$a/trace.txt" | wc -l) control calls under the $a and the $b player"
