#!/usr/bin/env bash
# Installs what is missing, builds the player and the building tool, makes the
# sample book from sample/book and shows what it holds.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/configure.sh native windows

book=build/sample-book.exe
build/native/tools/pack/foliant-pack build --player build/windows/app/foliant.exe -o "$book" sample/book
build/native/tools/pack/foliant-pack list "$book"
build/native/tools/pack/foliant-pack verify "$book"
