#!/usr/bin/env bash
# The release as an author meets it: scripts/dist.sh makes both archives
# (twice, to see the same bytes), each is unpacked into an empty folder and
# the tool found there builds books from the sample book's files: the Linux
# one natively (build --arch 32, and a folder given alone), the Windows one
# under Wine from a folder given alone, as Explorer passes a dropped folder.
# Each book starts with the release's own 32-bit player (the dropped folder's
# with its own icon) and verifies.
#
#   dist_test.sh WINE_RUN PREFIX
set -uo pipefail
wine_run=$1 prefix=$2
src=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d /tmp/foliant-dist-test-XXXXXX)
trap 'rm -rf "$work"' EXIT
faults=0
fault() { echo "FAULT: $*"; faults=$((faults + 1)); }

version=$(sed -n 's/^project(Foliant VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
top=foliant-$version
"$src/scripts/dist.sh" "$work/a" || { echo "dist.sh failed"; exit 1; }
"$src/scripts/dist.sh" "$work/b" >/dev/null || { echo "dist.sh failed the second time"; exit 1; }
zip_file=$work/a/$top-windows.zip tar_file=$work/a/$top-linux-x86_64.tar.gz
for f in "$zip_file" "$tar_file"; do
  [ -s "$f" ] || { echo "no $f"; exit 1; }
  cmp -s "$f" "$work/b/$(basename "$f")" || fault "$(basename "$f") differs between two runs of dist.sh"
done

expected_files() {  # expected_files TOOL [MORE...]: the archive's files, sorted
  local tool=$1; shift
  printf '%s\n' "$top/" "$top/$tool" "$top/foliant32.exe" "$top/foliant64.exe" "$top/README.txt" "$top/LICENSE.txt" \
    "$top/licenses/" "$top/licenses/Boost.txt" "$top/licenses/GCC-runtime.txt" "$top/licenses/MinGW-w64.txt" \
    "$top/licenses/Ruffle-LICENSE_APACHE.txt" "$top/licenses/Ruffle-LICENSE_MIT.txt" "$top/licenses/zlib.txt" "$@" |
    LC_ALL=C sort
}
[ "$(tar -tzf "$tar_file" | LC_ALL=C sort)" = "$(expected_files foliant-pack "$top/licenses/Brotli.txt")" ] ||
  fault "the Linux archive holds: $(tar -tzf "$tar_file" | tr '\n' ' ')"
[ "$(unzip -Z1 "$zip_file" | LC_ALL=C sort)" = "$(expected_files foliant-pack.exe)" ] ||
  fault "the Windows archive holds: $(unzip -Z1 "$zip_file" | tr '\n' ' ')"

# pe_machine FILE: the machine a PE program is made for (14c: x86, 8664: x86-64).
pe_machine() {
  local pe
  pe=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
  od -An -tx2 -j$((pe + 4)) -N2 "$1" | tr -d ' '
}

# first_section FILE: where a PE program's first section (its code) lies in
# the file, and its size.
first_section() {
  local pe optional table
  pe=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
  optional=$(od -An -tu2 -j$((pe + 20)) -N2 "$1" | tr -d ' ')
  table=$((pe + 24 + optional))
  echo "$(od -An -tu4 -j$((table + 20)) -N4 "$1" | tr -d ' ') $(od -An -tu4 -j$((table + 16)) -N4 "$1" | tr -d ' ')"
}

# check_book BOOK RELEASE: the book is made on the release's 32-bit player,
# whose code it carries as it is, and names itself in its version texts.
check_book() {
  [ -s "$1" ] || { fault "no book $1"; return; }
  local player=$2/foliant32.exe at size listed
  read -r at size < <(first_section "$player")
  [ "$(first_section "$1")" = "$at $size" ] && [ "$size" -gt 0 ] && cmp -s -i "$at" -n "$size" "$1" "$player" ||
    fault "$1 is not built on $player"
  listed=$("$2/foliant-pack" list "$1")
  grep -qx $'# Comments\tFoliant book player' <<<"$listed" &&
    grep -qx "# OriginalFilename"$'\t'"$(basename "$1")" <<<"$listed" ||
    fault "$1 does not name itself: $(grep '^#' <<<"$listed" | tr '\n' ' ')"
}

# Linux: unpacked into an empty folder and run from there.
mkdir "$work/linux" && tar -xzf "$tar_file" -C "$work/linux" || fault "the Linux archive does not unpack"
lin=$work/linux/$top
[ "$(pe_machine "$lin/foliant32.exe")" = 014c ] || fault "foliant32.exe is no 32-bit program"
[ "$(pe_machine "$lin/foliant64.exe")" = 8664 ] || fault "foliant64.exe is no 64-bit program"
[ "$("$lin/foliant-pack" --version)" = "foliant-pack $version" ] || fault "the Linux tool is not $version"
ldd "$lin/foliant-pack" | grep -E 'libstdc\+\+|libgcc_s|libbrotli' && fault "the Linux tool needs the system's C++ runtime or Brotli"
grep -q $'\r' "$lin/README.txt" && fault "the Linux README has CRLF line ends"
grep -q "^Foliant $version" "$lin/README.txt" || fault "the Linux README does not name the version"
# It runs where glibc is 2.31 or later: no symbol of a newer version.
newest=$(objdump -T "$lin/foliant-pack" | grep -o 'GLIBC_[0-9][0-9.]*' | sed 's/GLIBC_//' | sort -V | tail -1)
[ "$(printf '%s\n' "$newest" 2.31 | sort -V | tail -1)" = 2.31 ] ||
  fault "the Linux tool needs glibc $newest, newer than 2.31"
# Each README speaks of its own system.
grep -nE '^ +foliant-pack\.exe |Explorer\. A window|^\{|@[A-Z]+@|\\' "$lin/README.txt" &&
  fault "the Linux README speaks of Windows' tool or folders, or keeps a marker"
grep -q '^  foliant-pack MyBook$' "$lin/README.txt" || fault "the Linux README does not show the tool at work"
(cd "$work/linux" && "$lin/foliant-pack" build --arch 32 -o B.exe "$src/sample/book") || fault "build from the Linux release"
check_book "$work/linux/B.exe" "$lin"
[ "$("$lin/foliant-pack" verify "$work/linux/B.exe")" = ok ] || fault "the Linux release's book does not verify"
cp -r "$src/sample/book" "$work/linux/My Book"
"$lin/foliant-pack" "$work/linux/My Book/" || fault "a folder given alone to the Linux tool"
check_book "$work/linux/My Book.exe" "$lin"

# Windows: unpacked likewise, the tool run under Wine on a folder alone.
mkdir "$work/windows" && (cd "$work/windows" && unzip -q "$zip_file") || fault "the Windows archive does not unpack"
win=$work/windows/$top
[ "$(pe_machine "$win/foliant-pack.exe")" = 8664 ] || fault "foliant-pack.exe is no 64-bit program"
for f in foliant32.exe foliant64.exe; do cmp -s "$win/$f" "$lin/$f" || fault "the archives' $f differ"; done
for f in README.txt LICENSE.txt licenses/Boost.txt licenses/Ruffle-LICENSE_MIT.txt; do
  [ "$(grep -c $'\r$' "$win/$f")" = "$(wc -l < "$win/$f")" ] || fault "$f in the zip has lines without CRLF"
done
grep -nE '^\{|@[A-Z]+@|glibc' "$win/README.txt" && fault "the Windows README speaks of Linux or keeps a marker"
grep -q '^  foliant-pack.exe MyBook' "$win/README.txt" || fault "the Windows README does not show the tool at work"
cp -r "$src/sample/book" "$work/windows/MyBook"
# The folder's own icon goes into the book's resources.
python3 -B "$src/tools/icon/make_player_icon.py" "$work/windows/MyBook/book.ico" --sizes 16,32,48 --cover 2E8B57 ||
  fault "no icon for the dropped folder"
winpath() { echo "Z:${1//\//\\}"; }
LANG=C.UTF-8 "$wine_run" "$prefix" "$win/foliant-pack.exe" "$(winpath "$work/windows/MyBook")" > "$work/drop.txt" 2>&1
code=$?
[ $code = 77 ] && { cat "$work/drop.txt"; exit 77; }
cat "$work/drop.txt"
[ $code = 0 ] || fault "foliant-pack.exe on a folder alone exited with $code"
grep -q 'MyBook.exe: [0-9]* items, [0-9]* bytes' "$work/drop.txt" || fault "foliant-pack.exe did not say what it built"
[ -s "$work/windows/MyBook.exe" ] || fault "no book $work/windows/MyBook.exe"
"$lin/foliant-pack" list "$work/windows/MyBook.exe" | grep -qx '# icon 16x16 32x32 48x48' ||
  fault "MyBook.exe does not carry the folder's book.ico"
verified=$("$wine_run" "$prefix" "$win/foliant-pack.exe" verify "$(winpath "$work/windows/MyBook.exe")" 2>&1)
[ "${verified%$'\r'}" = ok ] || fault "the Windows release's book does not verify: $verified"
[ "$("$lin/foliant-pack" verify "$work/windows/MyBook.exe")" = ok ] || fault "MyBook.exe does not verify natively"

[ $faults = 0 ] && echo "dist: both archives unpack and build books"
exit $((faults > 0))
