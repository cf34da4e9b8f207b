#!/usr/bin/env bash
# long_path_book.sh WINE_RUN PREFIX PROBE.exe PACK.exe
# The running program's path is fetched into 260 characters: a book whose path
# is longer reads a cut name, finds no file and so none of its items; the same
# book at a short path finds them. Windows itself will not start a program
# from so deep a folder, Wine started from the Unix side will.
set -euo pipefail
wine_run=$1 prefix=$2 probe=$3 pack=$4
work=$(mktemp -d /tmp/foliant-long-path.XXXXXX)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/book"
printf 'FWS movie' >"$work/book/book.swf"
"$wine_run" "$prefix" "$pack" build --player "$probe" -o "$work/book.exe" "$work/book" >/dev/null

deep=$work/$(printf 'd%.0s' {1..120})/$(printf 'e%.0s' {1..120})
mkdir -p "$deep"
cp "$work/book.exe" "$deep/book.exe"

set +e
"$wine_run" "$prefix" "$work/book.exe" >/dev/null; short=$?
"$wine_run" "$prefix" "$deep/book.exe"; long=$?
set -e
echo "short path: exit $short (0 expected), long path: exit $long (1 expected)"
[ "$short" -eq 0 ] && [ "$long" -eq 1 ]
