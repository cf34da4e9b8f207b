#!/usr/bin/env bash
# Opens a book (BOOK.exe) or a book folder in the default browser through
# Ruffle, for a machine without the Flash control: installs what is missing,
# builds foliant-pack and runs `foliant-pack serve --open`. Extra arguments
# go to serve (--port N, --codepage N). Stop it with Ctrl+C.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)  # the book's path stays relative to the caller's folder
[ $# -gt 0 ] || { echo "usage: scripts/serve.sh BOOK.exe|DIR [--port N]" >&2; exit 2; }
"$root/scripts/install-deps.sh" >&2
[ -f "$root/build/native/CMakeCache.txt" ] || cmake -S "$root" -B "$root/build/native" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build/native" --target foliant-pack -j"$(nproc)" >&2
exec "$root/build/native/tools/pack/foliant-pack" serve --open "$@"
