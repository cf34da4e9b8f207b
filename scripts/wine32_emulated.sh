#!/usr/bin/env bash
# The emulated 32-bit Wine runtime, for machines whose kernel does not run
# 32-bit x86 programs (scripts/i386_probe.sh says so). It is a Debian 12
# chroot with Debian's own Wine 8.0, 64-bit and 32-bit side by side, where
# every 32-bit Linux program (Wine's 32-bit loader and its libraries) runs
# under qemu-i386 in user mode. The mapping from 32-bit programs to qemu is
# registered in a binfmt_misc instance private to a user and mount namespace
# (Linux 6.7 and later), so nothing changes system-wide: the host's own Wine
# and its dpkg architectures stay as they are.
#
#   wine32_emulated.sh setup         build it (as root; reused when present)
#   wine32_emulated.sh ready         exit 0 when it is set up
#   wine32_emulated.sh run CMD...    run CMD inside it (as root)
#   wine32_emulated.sh mirror [FILE...]
#                                    the Debian mirror it is fetched from: the
#                                    one this machine's apt uses (or the apt
#                                    sources files given); fails where apt has none
#
# Inside, the repository (and so its build trees and their Wine prefixes)
# and the current folder are at the same paths as outside, /tmp, /dev, /proc
# and /sys are the host's (so is the X display), and the environment is the
# caller's except for PATH. FOLIANT_WINE32_BIND names more folders to show.
# FOLIANT_WINE32_DIR sets where it lives (default build/wine32-chroot of the
# repository): about 1.8 GB, 3 to 6 minutes to build from nothing.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd -P)
dir=$(readlink -m "${FOLIANT_WINE32_DIR:-$repo/build/wine32-chroot}")
root=$dir/root
suite=bookworm
# qemu 8 or later: bookworm's 7.2 runs Wine too, but far slower. The static
# qemu-i386 of a newer Debian runs on any of them.
qemu_suite=trixie

# host_mirror: the Debian mirror this machine's apt uses.
. "$repo/scripts/debian_mirror.sh"

# in_namespace CMD...: runs CMD in a new user and mount namespace where the
# caller's ids map to themselves (so files keep their owners), with a private
# binfmt_misc that hands 32-bit x86 programs to qemu-i386. unshare(1) cannot
# map a whole id range without newuidmap, so the parent writes the maps
# itself while the child waits on a pipe.
in_namespace() {
  [ "$(id -u)" -eq 0 ] || { echo "wine32_emulated: must run as root" >&2; return 1; }
  local sync status=0
  sync=$(mktemp -d)
  mkfifo "$sync/unshared" "$sync/mapped"
  # Opened both ways, the pipes never block on opening, only on reading.
  exec 8<>"$sync/unshared" 9<>"$sync/mapped"
  rm -rf "$sync"
  unshare --user --mount --propagation private -- \
    bash -c 'echo >&8; read -r _ <&9; exec 8<&- 9<&-; [ "$(id -u)" -eq 0 ] || exit 125; exec "$@"' - \
    bash "${BASH_SOURCE[0]}" _inside "$@" <&0 &
  local child=$!
  if read -r -t 30 _ <&8; then
    echo "0 0 4294967295" >"/proc/$child/uid_map" && echo "0 0 4294967295" >"/proc/$child/gid_map" ||
      echo "wine32_emulated: could not map the namespace's ids" >&2
  else
    echo "wine32_emulated: no new user namespace" >&2
  fi
  echo >&9
  exec 8<&- 9<&-
  # A test's timeout or ^C reaches the program inside too.
  trap 'kill -TERM $child 2>/dev/null' TERM INT HUP
  wait "$child" || status=$?
  trap - TERM INT HUP
  return $status
}

# bind_same PATH: shows the host's PATH at the same path inside the chroot
# (only the folder itself: its mounts stay outside), unless it is there
# already (the current folder within the repository).
bind_same() {
  local path
  path=$(readlink -m "$1")
  [ -d "$path" ] || return 0
  case $path/ in /|/tmp/*|/dev/*|/proc/*|/sys/*|"$root"/*) return 0 ;; esac
  [ "$(stat -c %d:%i "$path")" = "$(stat -c %d:%i "$root$path" 2>/dev/null)" ] && return 0
  mkdir -p "$root$path"
  mount --bind "$path" "$root$path"
}

# _inside CMD...: the part that runs in the namespace, as its root.
inside() {
  # 1. Our own binfmt_misc instance; F opens qemu-i386 now, from the host's
  #    view, so the chroot needs no copy. The magic matches 32-bit x86 ELF
  #    executables and shared objects (the loader is started as a program).
  mkdir -p "$dir/binfmt"
  mount -t binfmt_misc binfmt_misc "$dir/binfmt"
  printf '%s\n' ':i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:'"$dir/qemu-i386"':POCF' \
    >"$dir/binfmt/register"
  # 2. The host's kernel file systems, /tmp (X sockets, temporary files) and
  #    the tree's files at their own paths.
  local d
  for d in dev proc sys tmp; do mount --rbind "/$d" "$root/$d"; done
  bind_same "$repo"
  bind_same "$PWD"
  for d in ${FOLIANT_WINE32_BIND:-}; do bind_same "$d"; done
  # 3. The command, in the same folder, with the caller's environment.
  exec chroot "$root" /usr/bin/env PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    FOLIANT_WINE32_INSIDE=1 /bin/sh -c 'cd "$0" 2>/dev/null || cd /; exec "$@"' "$PWD" "$@"
}

step() { echo "wine32_emulated: [$(( SECONDS ))s] $*"; }

setup() {
  [ "$(id -u)" -eq 0 ] || { echo "wine32_emulated: setup must run as root" >&2; return 1; }
  local mirror
  mirror=$(host_mirror) || return 1
  mkdir -p "$dir"
  export DEBIAN_FRONTEND=noninteractive

  # 1. A minimal Debian 12 (amd64). Each step leaves a stamp once done, so an
  #    interrupted setup starts again where it stopped.
  if [ ! -f "$dir/.done-debootstrap" ]; then
    command -v debootstrap >/dev/null || { apt-get update -qq; apt-get install -y -qq debootstrap >/dev/null; }
    step "debootstrap $suite from $mirror"
    rm -rf "$root"
    nice debootstrap --variant=minbase "$suite" "$root" "$mirror" >"$dir/debootstrap.log" 2>&1 ||
      { tail -20 "$dir/debootstrap.log" >&2; return 1; }
    touch "$dir/.done-debootstrap"
  fi
  # Its sources; apt runs as root inside (the namespace has no other users to
  # drop to), daemons are never started, and the archive's Release files are
  # taken as they are where this machine's own apt does so (snapshot mirrors).
  printf 'deb %s %s main\ndeb %s %s-updates main\ndeb %s-security %s-security main\n' \
    "$mirror" "$suite" "$mirror" "$suite" "${mirror%/debian}/debian" "$suite" >"$root/etc/apt/sources.list"
  if grep -rqs 'Check-Valid-Until "false"' /etc/apt/apt.conf.d; then
    echo 'Acquire::Check-Valid-Until "false";' >"$root/etc/apt/apt.conf.d/90foliant"
  fi
  echo 'APT::Sandbox::User "root";' >>"$root/etc/apt/apt.conf.d/90foliant"
  printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
  chmod 755 "$root/usr/sbin/policy-rc.d"
  cp -L /etc/resolv.conf /etc/hosts "$root/etc/" 2>/dev/null || true

  # 2. qemu-i386, static, from the newer Debian's qemu-user, fetched with a
  #    private apt state so that the host's sources stay as they are.
  if [ ! -x "$dir/qemu-i386" ]; then
    step "qemu-i386 from Debian $qemu_suite"
    local apt=$dir/apt-qemu
    rm -rf "$apt"
    mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/deb"
    touch "$apt/status"
    echo "deb $mirror $qemu_suite main" >"$apt/sources.list"
    cat >"$apt/apt.conf" <<EOF
Dir::State::Lists "$apt/lists";
Dir::State::status "$apt/status";
Dir::Cache "$apt/cache";
Dir::Etc::SourceList "$apt/sources.list";
Dir::Etc::SourceParts "/nonexistent";
APT::Architectures { "amd64"; };
APT::Sandbox::User "root";
Acquire::Check-Valid-Until "false";
EOF
    APT_CONFIG=$apt/apt.conf apt-get update -qq
    (cd "$apt/deb" && APT_CONFIG=$apt/apt.conf apt-get download -qq qemu-user)
    dpkg-deb --fsys-tarfile "$apt"/deb/qemu-user_*.deb | tar -xO ./usr/bin/qemu-i386 >"$dir/qemu-i386.new"
    chmod 755 "$dir/qemu-i386.new"
    mv "$dir/qemu-i386.new" "$dir/qemu-i386"
    rm -rf "$apt"
  fi

  # 3. Debian's Wine in the chroot: wine64 and wine32:i386. The 32-bit
  #    packages' maintainer scripts already need the namespace's qemu.
  if [ ! -f "$dir/.done-wine" ]; then
    step "wine wine64 wine32:i386 in the chroot"
    in_namespace /bin/sh -c 'dpkg --add-architecture i386 && apt-get update -qq &&
        nice apt-get install -y -qq --no-install-recommends wine wine64 wine32:i386 && apt-get clean' \
      >"$dir/apt-wine.log" 2>&1 || { tail -30 "$dir/apt-wine.log" >&2; return 1; }
    touch "$dir/.done-wine"
  fi

  # 4. A first 32-bit program, to show the runtime works (wine's own
  #    --version goes through the 32-bit loader under qemu).
  step "check: $(in_namespace /usr/lib/wine/wine --version)"
  step "ready: $(du -sh "$dir" 2>/dev/null | cut -f1) in $dir"
}

case ${1:-} in
  setup) setup ;;
  ready) [ -f "$dir/.done-wine" ] && [ -x "$dir/qemu-i386" ] ;;
  run) shift; in_namespace "$@" ;;
  mirror) shift; host_mirror "$@" ;;
  _inside) shift; inside "$@" ;;
  *) sed -n '2,/^set -e/p' "${BASH_SOURCE[0]}" | sed -n 's/^# \{0,1\}//p' >&2; exit 2 ;;
esac
