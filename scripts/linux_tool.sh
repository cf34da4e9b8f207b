#!/usr/bin/env bash
# Builds the release's Linux foliant-pack against an older C library, so that
# it runs on glibc 2.31 and later (Debian 11, Ubuntu 20.04, RHEL 9 and newer),
# not only on the system that built it: the compilers of a Debian 11 root,
# fetched once from this machine's Debian mirror, run inside it through small
# wrappers, driven by this machine's CMake. Only the C library is taken from
# the reader's system (libstdc++ and libgcc are linked in).
#
#   linux_tool.sh        set up the root when it is missing, then build
#                        build/linux-tool/foliant-pack
#   linux_tool.sh fetch  only set up the root (the test command does so while
#                        the trees build: it mostly waits on the network)
#
# As root (debootstrap, chroot). The root is build/linux-tool/root: about
# 600 MB, a few minutes to fetch. The tree's files are copied into it (times
# kept, so that a second build compiles only what changed); Ruffle's files
# stay outside, read only by the steps that run on this machine.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd -P)
cd "$repo"
. scripts/debian_mirror.sh
dir=$repo/build/linux-tool
root=$dir/root
suite=bullseye
packages=g++,make,zlib1g-dev,libboost-dev,libbrotli-dev

if [ ! -f "$dir/.done-debootstrap" ]; then
  command -v debootstrap >/dev/null || { apt-get update -qq; apt-get install -y -qq debootstrap >/dev/null; }
  mirror=$(host_mirror)
  echo "linux_tool.sh: fetching a Debian 11 root from $mirror (once)"
  rm -rf "$root"
  mkdir -p "$dir"
  nice debootstrap --variant=minbase --include="$packages" "$suite" "$root" "$mirror" \
    >"$dir/debootstrap.log" 2>&1 || { tail -20 "$dir/debootstrap.log" >&2; exit 1; }
  touch "$dir/.done-debootstrap"
fi

# A root fetched before a package joined the list gets it now.
missing=()
for p in ${packages//,/ }; do
  chroot "$root" dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "linux_tool.sh: installing ${missing[*]} in the root"
  chroot "$root" apt-get update -qq >/dev/null
  chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

[ "${1:-}" = fetch ] && exit 0

# The root sees itself at its own path: every path this machine's CMake
# writes (sources, build tree, the libraries it finds in the root) names the
# same file inside. rm -rf removes the link, not what it leads to.
mkdir -p "$root$(dirname "$root")"
ln -sfn / "$root$root"

# The compilers, run inside the root in the caller's folder. The root's own
# /usr/include is searched anyway; given as -isystem it would hide the C
# library's headers from libstdc++'s.
mkdir -p "$dir/bin"
for cc in gcc g++; do
  cat >"$dir/bin/$cc" <<EOF
#!/usr/bin/env bash
args=()
while [ \$# -gt 0 ]; do
  if [ "\$1" = -isystem ] && { [ "\$2" = /usr/include ] || [ "\$2" = "$root/usr/include" ]; }; then shift 2; continue; fi
  args+=("\$1"); shift
done
exec chroot "$root" /bin/sh -c 'cd "\$0" && exec /usr/bin/$cc "\$@"' "\$PWD" "\${args[@]}"
EOF
  chmod 755 "$dir/bin/$cc"
done

src=$root/src
mkdir -p "$src"
git ls-files -z --cached --others --exclude-standard |
  tar --null -T - --ignore-failed-read -cf - 2>/dev/null | tar -xf - -C "$src"
mkdir -p "$src/webserve/web"
ln -sfn "$repo/webserve/web/node_modules" "$src/webserve/web/node_modules"

cmake -S "$src" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DFOLIANT_TOOL_ONLY=ON \
  -DCMAKE_C_COMPILER="$dir/bin/gcc" -DCMAKE_CXX_COMPILER="$dir/bin/g++" \
  -DCMAKE_FIND_ROOT_PATH="$root" -DCMAKE_LIBRARY_ARCHITECTURE=x86_64-linux-gnu \
  -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=ONLY -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY \
  -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=ONLY -DCMAKE_FIND_ROOT_PATH_MODE_PROGRAM=NEVER \
  -DZLIB_INCLUDE_DIR=/usr/include -Dboost_include=/usr/include -Dnames_boost_include=/usr/include >/dev/null
cmake --build "$root/build" --target foliant-pack -j"$(nproc)"
install -m 755 "$root/build/tools/pack/foliant-pack" "$dir/foliant-pack"
echo "linux_tool.sh: $dir/foliant-pack"
