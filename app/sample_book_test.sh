#!/usr/bin/env bash
# The sample book as a reader meets it, made by the native foliant-pack with
# a Windows tree's player and run under Wine by that tree's
# foliant_sample_book_win_tests (SampleBook_win_test.cpp):
#
#   sample_book_test.sh open TREE
#       with the stand-in control registered (the shell tests' prefix): the
#       window, the movie and its page served from the payload; without it
#       (the bare prefix): the notice naming the control of the player's
#       bitness.
#   sample_book_test.sh traces TREE OTHER_TREE
#       the control's record of the same book under both trees' players
#       (the 32-bit and the 64-bit one), compared call by call.
#
# FOLIANT_PACK names the native foliant-pack. Exits 77 (skipped) when it or
# OTHER_TREE's programs are not built, or when Wine cannot run a tree's
# programs here.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mode=$1
shift
pack=${FOLIANT_PACK:?FOLIANT_PACK is not set}
wine_run=$root/cmake/wine-run.sh

skip() { echo "skipped: $*" >&2; exit 77; }
[ -x "$pack" ] || skip "$pack has not been built (scripts/configure.sh native)"

# Wine sees the Linux file system as drive Z:.
windows_path() { echo "Z:${1//\//\\}"; }

# make_book TREE FOLDER: the sample book made with TREE's player, in FOLDER.
make_book() {
  rm -rf "$2" && mkdir -p "$2"
  "$pack" build --player "$1/app/foliant.exe" -o "$2/sample-book.exe" "$root/sample/book" >/dev/null
}

# run_case TREE PREFIX FILTER [VAR=VALUE...]: one case of TREE's test program
# on the book in $work/$(basename TREE); a case that skips itself fails here.
run_case() {
  local tree=$1 prefix=$2 filter=$3
  shift 3
  local out rc
  out=$(env FOLIANT_SAMPLE_BOOK="$(windows_path "$work/$(basename "$tree")/sample-book.exe")" "$@" \
    "$wine_run" "$prefix" "$tree/app/foliant_sample_book_win_tests.exe" --gtest_filter="$filter" 2>&1)
  rc=$?
  echo "$out"
  [ $rc -eq 77 ] && exit 77
  [ $rc -eq 0 ] || { echo "FAILED: $filter in $prefix" >&2; exit 1; }
  if grep -q '\[  SKIPPED \]' <<<"$out" || ! grep -q '\[  PASSED  \] 1 test' <<<"$out"; then
    echo "FAILED: $filter did not run in $prefix" >&2
    exit 1
  fi
}

# The record without what differs from run to run: the repaints (the movie
# animates while the book is open, so how many Draw calls come, and for
# which rectangles, depends on time). Everything else counts, repeated calls
# too (the control is closed twice on purpose).
calls() { tr -d '\r' <"$1" | grep -v '^IViewObject::Draw '; }

case $mode in
  open)
    tree=$1
    work=$tree/app/sample-book-test
    make_book "$tree" "$work/$(basename "$tree")" || exit 1
    . "$tree/wineprefixes.sh"
    run_case "$tree" "$FOLIANT_WINEPREFIX_SHELL" 'SampleBook.OpensItsWindowAndPlaysItsMovieWithTheControl'
    run_case "$tree" "$FOLIANT_WINEPREFIX_BARE" 'SampleBook.WithoutTheControlTheNoticeNamesTheControlOfItsBitness'
    ;;
  traces)
    trees=("$1" "$2")
    for tree in "${trees[@]}"; do
      [ -f "$tree/app/foliant.exe" ] && [ -f "$tree/app/foliant_sample_book_win_tests.exe" ] ||
        skip "$tree has no foliant.exe or foliant_sample_book_win_tests.exe (scripts/configure.sh $(basename "$tree"))"
    done
    work=${trees[0]}/app/sample-book-traces
    for tree in "${trees[@]}"; do
      name=$(basename "$tree")
      make_book "$tree" "$work/$name" || exit 1
      prefix=$(. "$tree/wineprefixes.sh" && echo "$FOLIANT_WINEPREFIX_SHELL")
      run_case "$tree" "$prefix" 'SampleBook.OpensItsWindowAndPlaysItsMovieWithTheControl' \
        FOLIANT_SAMPLE_TRACE="$(windows_path "$work/$name/trace.txt")"
    done
    a=$(basename "${trees[0]}") b=$(basename "${trees[1]}")
    if ! diff -u --label "$a" --label "$b" <(calls "$work/$a/trace.txt") <(calls "$work/$b/trace.txt"); then
      echo "FAILED: the control saw other calls under the $a player than under the $b player" >&2
      exit 1
    fi
    echo "the same $(calls "$work/$a/trace.txt" | wc -l) control calls under the $a and the $b player"
    ;;
  *)
    echo "usage: sample_book_test.sh open TREE | traces TREE OTHER_TREE" >&2
    exit 2
    ;;
esac
