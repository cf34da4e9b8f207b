#!/usr/bin/env bash
# Installs whatever the build and the tests need and this machine lacks.
# Debian, as root (or through sudo).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  cmake make g++ clang libclang-rt-14-dev python3
  googletest libgtest-dev libgmock-dev libbenchmark-dev libssl-dev zlib1g-dev libpixman-1-dev libbrotli-dev pkgconf
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 libz-mingw-w64-dev
  g++-mingw-w64-i686-posix binutils-mingw-w64-i686
  wine wine64 xvfb xauth x11-utils x11-apps imagemagick
  chromium firefox-esr ffmpeg nodejs
  libboost-dev xdg-utils curl wrk time nginx debootstrap
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# npm comes with some builds of nodejs; Debian's own nodejs has it apart
command -v npm >/dev/null 2>&1 || missing+=(npm)

sudo=
[ "$(id -u)" -eq 0 ] || sudo=sudo
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# 32-bit Wine for the 32-bit player's tests. Where the kernel runs 32-bit x86
# programs, Debian's wine32:i386 beside the host's wine. Elsewhere it must not
# be installed (Debian's wine would pick the 32-bit loader that cannot start
# and break 64-bit Wine too): the emulated runtime is set up instead, a
# chroot under build/ whose 32-bit programs run under qemu-i386
# (scripts/wine32_emulated.sh; FOLIANT_WINE32=emulated takes it here too).
. scripts/i386_probe.sh
if [ "${FOLIANT_WINE32:-}" != emulated ] && i386_runs; then
  if ! dpkg-query -W -f='${Status}' wine32:i386 2>/dev/null | grep -q 'install ok installed'; then
    echo "installing: wine32:i386"
    dpkg --print-foreign-architectures | grep -qx i386 || $sudo dpkg --add-architecture i386
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends wine32:i386 >/dev/null
  fi
elif ! scripts/wine32_emulated.sh ready; then
  echo "setting up the emulated 32-bit Wine (build/wine32-chroot: a few minutes, about 3 GB)"
  $sudo scripts/wine32_emulated.sh setup
fi

# npm_ci_locked DIR WHAT: installs DIR's npm packages exactly as its lock
# file pins them, when node_modules is missing or came from another lock.
npm_ci_locked() {
  local dir=$1 what=$2
  local stamp=$dir/node_modules/.installed-lock
  local want
  want=$(sha256sum "$dir/package-lock.json" | cut -d' ' -f1)
  if [ "$(cat "$stamp" 2>/dev/null)" != "$want" ]; then
    echo "installing $what"
    (cd "$dir" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error >/dev/null)
    echo "$want" >"$stamp"
  fi
}
# puppeteer-core drives Debian's firefox-esr and fetches no browser; no
# install script runs, and none would download one.
PUPPETEER_SKIP_DOWNLOAD=1 npm_ci_locked testing/runtime "the runtime tests' npm packages"
# Ruffle's web build, which the book's server (webserve/) puts into foliant-pack.
npm_ci_locked webserve/web "Ruffle's web build for serving a book (foliant-pack serve)"
