#!/usr/bin/env bash
# The emulated Wine's chroot comes from the Debian mirror this machine's apt
# names, and from nowhere else: each case is a set of apt sources files and
# the mirror to be found in them, or none (the script must then fail and say
# why).
set -euo pipefail
script=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd -P)/wine32_emulated.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# check TITLE EXPECTED FILE=TEXT...: writes the files, asks for the mirror.
check() {
  local title=$1 expected=$2 file names=() out status=0
  shift 2
  rm -rf "${work:?}"/*
  for file in "$@"; do
    printf '%s' "${file#*=}" >"$work/${file%%=*}"
    names+=("$work/${file%%=*}")
  done
  out=$("$script" mirror "${names[@]}" 2>"$work/.stderr") || status=$?
  if [ -z "$expected" ]; then
    if [ "$status" -eq 0 ] || ! grep -q "no Debian archive" "$work/.stderr"; then
      echo "FAIL $title: expected a refusal, got status $status, '$out'"; failed=1
    fi
  elif [ "$status" -ne 0 ] || [ "$out" != "$expected" ]; then
    echo "FAIL $title: expected '$expected', got status $status, '$out' $(cat "$work/.stderr")"; failed=1
  fi
}

check "one-line: options with blanks, third-party and security sources passed over" \
  http://mirror.example/debian \
  "a.list=# deb http://commented.example/debian bookworm main
deb [arch=amd64 signed-by=/usr/share/keyrings/x.gpg] https://vendor.example/apt stable-vendor main
deb https://tool.example/apt cloud-sdk-bookworm main
deb http://mirror.example/debian-security bookworm-security main
deb-src http://source.example/debian bookworm main
deb [ arch=amd64 trusted=yes ] http://mirror.example/debian/ bookworm-updates main contrib
"

check "one-line: a release without its main component is no source" \
  "" \
  "a.list=deb http://mirror.example/debian bookworm contrib non-free
deb cdrom:[Debian 12]/ bookworm main
"

check "deb822: disabled, security-only and source-only paragraphs passed over; first URI taken" \
  http://second.example/debian \
  "debian.sources=Types: deb
URIs: http://disabled.example/debian
Suites: bookworm
Components: main
Enabled: no

# a comment between paragraphs
Types: deb
URIs: http://mirror.example/debian-security
Suites: bookworm-security
Components: main

Types: deb-src
URIs: http://source.example/debian
Suites: bookworm
Components: main

types: deb deb-src
uris: http://second.example/debian/
 http://third.example/debian
suites: trixie
 trixie-updates
components: contrib
 main
"

check "deb822: a last paragraph without a blank line ends with its file" \
  http://mirror.example/debian \
  "a.sources=Types: deb
URIs: http://mirror.example/debian
Suites: bookworm
Components: main" \
  "b.list=deb https://vendor.example/apt nodistro main
"

check "only other distributions' and vendors' archives" \
  "" \
  "a.list=deb http://archive.example/ubuntu jammy main
" \
  "b.sources=Types: deb
URIs: https://vendor.example/node_20.x
Suites: nodistro
Components: main
"

check "no sources at all" "" "empty.list="

exit "$failed"
