#!/usr/bin/env bash
# Runs a Windows program under Wine, in a private prefix that belongs to the
# build tree (never the user's own). The prefix is created on first use, under
# a lock so that parallel tests wait for one another. Without a display, a
# private Xvfb is started for the program and stopped afterwards.
# A prefix is made for 64-bit Windows unless PREFIX.winearch (written by the
# build tree) says win32. A program for a win32 prefix runs in the host's
# 32-bit Wine where the kernel runs 32-bit x86 programs, and otherwise in the
# emulated 32-bit runtime (scripts/wine32_emulated.sh) when it is set up:
# the wrapper then runs itself inside it, the prefix and its setup steps too.
# FOLIANT_WINE32=emulated takes the emulated runtime even where the kernel
# could run them; FOLIANT_WINE32=native never takes it. Where neither can
# run, the wrapper says why and exits 77, which ctest counts as skipped.
#
#   wine-run.sh PREFIX PROGRAM.exe [ARGS...]
set -uo pipefail

prefix=$1; shift
export WINEPREFIX=$prefix
WINEARCH=$(cat "$prefix.winearch" 2>/dev/null || echo win64)
export WINEARCH
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installers: nothing here needs .NET or the HTML engine.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

scripts=$(dirname "${BASH_SOURCE[0]}")/../scripts
# Inside the emulated runtime (FOLIANT_WINE32_INSIDE), its Wine is the 32-bit one.
if [ "$WINEARCH" = win32 ] && [ -z "${FOLIANT_WINE32_INSIDE:-}" ]; then
  . "$scripts/i386_probe.sh"
  i386_runs
  native=$?
  if [ "${FOLIANT_WINE32:-}" = emulated ] || { [ "${FOLIANT_WINE32:-}" != native ] && [ $native -ne 0 ]; }; then
    if ! "$scripts/wine32_emulated.sh" ready; then
      echo "wine-run: skipped: this machine's kernel does not run 32-bit x86 programs (or FOLIANT_WINE32=emulated) and the emulated 32-bit Wine is not set up (scripts/wine32_emulated.sh setup)" >&2
      exit 77
    fi
    # The display is the host's: Xvfb is not in the chroot, and /tmp (its
    # socket) is shared. The copy inside waits for its Wine to end when the
    # display is ours, before it goes.
    XVFB_PID=
    if [ -z "${DISPLAY:-}" ]; then
      . "$scripts/xvfb.sh"
      start_xvfb || exit 1
      export FOLIANT_WINE32_WAIT=1
    fi
    "$scripts/wine32_emulated.sh" run bash "$(readlink -f "${BASH_SOURCE[0]}")" "$(readlink -m "$prefix")" "$@"
    rc=$?
    [ -z "$XVFB_PID" ] || stop_xvfb
    exit $rc
  fi
  if [ $native -ne 0 ]; then
    echo "wine-run: skipped: this machine's kernel does not run 32-bit x86 programs (IA-32 emulation off), so 32-bit Wine cannot start" >&2
    exit 77
  fi
  if [ ! -x /usr/lib/wine/wine ]; then
    echo "wine-run: skipped: 32-bit Wine (Debian wine32:i386) is not installed" >&2
    exit 77
  fi
fi

mkdir -p "$(dirname "$prefix")"
(
  flock 9
  if [ ! -f "$prefix/system.reg" ]; then
    wineboot --init >/dev/null 2>&1
    wineserver -w
  fi
  # Setup steps of the build tree (COM registrations and the like): every
  # executable script in PREFIX.setup.d runs once, in name order. A step that
  # exits with 75 is not ready yet (what it registers is not built): it runs
  # again next time, and the program runs meanwhile.
  if [ -d "$prefix.setup.d" ]; then
    for step in "$prefix.setup.d"/*; do
      [ -x "$step" ] || continue
      stamp="$prefix/.done-$(basename "$step")-$(stat -c %Y "$step")"
      [ -f "$stamp" ] && continue
      "$step" "$prefix"
      case $? in
        0) touch "$stamp" ;;
        75) ;;
        *) exit 1 ;;
      esac
    done
  fi
) 9>"$prefix.lock" || { echo "wine-run: preparing $prefix failed" >&2; exit 1; }

XVFB_PID=
if [ -z "${DISPLAY:-}" ]; then
  . "$scripts/xvfb.sh"
  start_xvfb || exit 1
fi

wine "$@"
rc=$?

if [ -n "$XVFB_PID" ] || [ -n "${FOLIANT_WINE32_WAIT:-}" ]; then
  # Wine's desktop process holds the display until the server ends.
  wineserver -w
  [ -z "$XVFB_PID" ] || stop_xvfb
fi
exit $rc
