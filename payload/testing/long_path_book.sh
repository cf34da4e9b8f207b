#!/usr/bin/env bash
# long_path_book.sh WINE_RUN PREFIX PROBE.exe PACK.exe
# A book is read wherever it lies: the probe finds its own items, and those
# of the same book in a folder so deep that its path is longer than 260
# characters (a long name is opened in the form without that limit). Wine
# starts no program from so deep a folder, so the probe is given that book
# by name; its own name is fetched whole whatever its length.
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
deep_windows="Z:${deep//\//\\}\\book.exe"
"$wine_run" "$prefix" "$work/book.exe" "$deep_windows"; long=$?
set -e
echo "short path: exit $short, long path (${#deep} characters): exit $long (0 expected for both)"
[ "$short" -eq 0 ] && [ "$long" -eq 0 ]
