#!/usr/bin/env bash
# Builds the native tree and runs every benchmark in it. Extra arguments go to
# each benchmark program (e.g. --benchmark_filter=Digest).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/configure.sh native
for bench in build/native/payload/payload_bench build/native/bitmap/bitmap_bench; do  # add new benchmark programs to this list
  echo "=== $bench"
  "$bench" "$@"
done
