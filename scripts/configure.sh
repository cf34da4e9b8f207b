#!/usr/bin/env bash
# Configures and builds the four trees under build/:
#   native    host g++: unit tests, benchmarks, foliant-pack
#   sanitize  clang with AddressSanitizer, UndefinedBehaviorSanitizer, libFuzzer
#   windows   MinGW-w64: foliant.exe, foliant-pack.exe, Windows tests (run under Wine)
#   windows32 the same for 32-bit Windows (i686)
# usage: configure.sh [native|sanitize|windows|windows32 ...]   (default: all four)
set -euo pipefail
cd "$(dirname "$0")/.."
trees=("$@")
[ ${#trees[@]} -gt 0 ] || trees=(native sanitize windows windows32)
jobs=$(nproc)

for tree in "${trees[@]}"; do
  case $tree in
    native)   args=(-DCMAKE_BUILD_TYPE=Release) ;;
    sanitize) args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
                    -DFOLIANT_SANITIZE=ON -DFOLIANT_FUZZ=ON) ;;
    windows)  args=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake") ;;
    windows32) args=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-i686.cmake") ;;
    *) echo "unknown tree $tree" >&2; exit 2 ;;
  esac
  cmake -S . -B "build/$tree" "${args[@]}" >/dev/null
  cmake --build "build/$tree" -j"$jobs"
done
