#!/usr/bin/env bash
# Makes the release an author downloads, from the built trees:
#   OUTPUT/foliant-VERSION-windows.zip          foliant-pack.exe (windows tree)
#   OUTPUT/foliant-VERSION-linux-x86_64.tar.gz  foliant-pack (built against
#                                               glibc 2.31 by scripts/linux_tool.sh)
# each with a top folder foliant-VERSION/ holding the tool, foliant32.exe
# (windows32 tree), foliant64.exe (windows tree), README.txt, LICENSE.txt
# and licenses/ (the notices of what the tool and the players carry). The
# text files have CRLF line ends in the zip. The version is the one the
# native tool reports, which comes from project(... VERSION ...) in
# CMakeLists.txt. Names are sorted and times fixed, so the same trees give
# the same bytes.
#
#   dist.sh [OUTPUT]      (default build/dist)
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(readlink -m "${1:-build/dist}")

fail() { echo "dist.sh: $*" >&2; exit 1; }

need() {  # need FILE TREE
  [ -s "$1" ] || fail "$1 is missing: build the $2 tree first (scripts/configure.sh $2)"
}
need build/native/tools/pack/foliant-pack native
[ -s build/linux-tool/foliant-pack ] || fail "build/linux-tool/foliant-pack is missing: run scripts/linux_tool.sh"
need build/windows/tools/pack/foliant-pack.exe windows
need build/windows/app/foliant.exe windows
need build/windows32/app/foliant.exe windows32
ruffle=webserve/web/node_modules/@ruffle-rs/ruffle
for f in LICENSE_APACHE LICENSE_MIT; do
  [ -s "$ruffle/$f" ] || fail "$ruffle/$f is missing: scripts/install-deps.sh installs Ruffle's files"
done

version=$(build/native/tools/pack/foliant-pack --version) || fail "the native foliant-pack does not run"
version=${version#foliant-pack }
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "the native foliant-pack reports no version ($version)"
declared=$(sed -n 's/^project(Foliant VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ "$version" = "$declared" ] || fail "the native tree's foliant-pack is $version, CMakeLists.txt says $declared: build it again"
top=foliant-$version

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# stage KIND TOOL TOOL_NAME EOL: the release's folder under $work/KIND/$top.
stage() {
  local dir=$work/$1/$top eol=$4
  mkdir -p "$dir/licenses"
  install -m 755 "$2" "$dir/$3"
  install -m 644 build/windows32/app/foliant.exe "$dir/foliant32.exe"
  install -m 644 build/windows/app/foliant.exe "$dir/foliant64.exe"
  text() {  # text SOURCE TARGET: a text file with the archive's line ends
    if [ "$eol" = crlf ]; then sed 's/\r*$/\r/' "$1" > "$2"; else cp "$1" "$2"; fi
    chmod 644 "$2"
  }
  # The README speaks of the archive's own system: its {windows} or {linux}
  # lines, the tool's name and the folders' separator.
  local other=linux tool=foliant-pack.exe sep='\\'
  [ "$1" = linux ] && other=windows tool=foliant-pack sep=/
  sed -e "/^{$other}/d" -e "s/^{$1}//" -e "s/@VERSION@/$version/" -e "s/@TOOL@/$tool/g" -e "s|@SEP@|$sep|g" \
    dist/README.txt > "$work/README.txt"
  text "$work/README.txt" "$dir/README.txt"
  text LICENSE "$dir/LICENSE.txt"
  for f in dist/licenses/*.txt; do text "$f" "$dir/licenses/$(basename "$f")"; done
  # What only the Linux tool links in (Brotli).
  [ "$1" = linux ] && for f in dist/licenses-linux/*.txt; do text "$f" "$dir/licenses/$(basename "$f")"; done
  text "$ruffle/LICENSE_APACHE" "$dir/licenses/Ruffle-LICENSE_APACHE.txt"
  text "$ruffle/LICENSE_MIT" "$dir/licenses/Ruffle-LICENSE_MIT.txt"
  chmod 755 "$dir" "$dir/licenses"
  # One fixed time for every entry (zip keeps no time before 1980).
  find "$work/$1" -exec touch -h -d '2026-01-01 00:00:00 UTC' {} +
}

stage windows build/windows/tools/pack/foliant-pack.exe foliant-pack.exe crlf
stage linux build/linux-tool/foliant-pack foliant-pack lf

mkdir -p "$out"
zip_file=$out/$top-windows.zip tar_file=$out/$top-linux-x86_64.tar.gz
rm -f "$zip_file" "$tar_file"
(cd "$work/windows" && find "$top" | LC_ALL=C sort | TZ=UTC zip -X -q -9 "$zip_file" -@)
(cd "$work/linux" && tar --sort=name --mtime='2026-01-01 00:00:00 UTC' --owner=0 --group=0 --numeric-owner \
   --format=gnu -cf - "$top" | gzip -9 -n > "$tar_file")
for f in "$zip_file" "$tar_file"; do
  echo "$f: $(stat -c %s "$f") bytes"
done
