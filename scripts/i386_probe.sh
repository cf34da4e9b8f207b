# Sourced by scripts/install-deps.sh and cmake/wine-run.sh: i386_runs
# succeeds when this machine's kernel runs 32-bit x86 Linux programs, which
# Wine needs for 32-bit Windows programs (its 32-bit loader is one). Kernels
# built or booted without IA-32 emulation refuse them with "Exec format
# error"; there the emulated 32-bit Wine (scripts/wine32_emulated.sh) takes
# its place. The probe is a 93-byte static ELF32 that only calls exit(0).
i386_runs() {
  local probe status
  probe=$(mktemp) || return 1
  python3 - "$probe" <<'PY'
import struct, sys
code = bytes.fromhex("b801000000" "31db" "cd80")  # mov eax, 1; xor ebx, ebx; int 0x80
base, size = 0x08048000, 52 + 32 + len(code)
header = b"\x7fELF\x01\x01\x01" + bytes(9) + struct.pack("<HHIIIIIHHHHHH", 2, 3, 1, base + 84, 52, 0, 0, 52, 32, 1, 0, 0, 0)
segment = struct.pack("<IIIIIIII", 1, 0, base, base, size, size, 5, 0x1000)
open(sys.argv[1], "wb").write(header + segment + code)
PY
  chmod +x "$probe"
  "$probe" 2>/dev/null
  status=$?
  rm -f "$probe"
  return $status
}
