#!/usr/bin/env bash
# check_imports.sh OBJDUMP PROGRAM.exe
# Fails when the program imports a DLL that is not part of Windows itself:
# a book must be one file with nothing beside it.
set -euo pipefail
objdump=$1 program=$2
allowed='^(kernel32|user32|gdi32|msimg32|advapi32|shell32|shlwapi|ole32|oleaut32|olepro32|urlmon|uxtheme|comctl32|comdlg32|version|winmm|imm32|msvcrt|ws2_32|mswsock|windowscodecs|msxml3|msxml6|crypt32|bcrypt|ntdll|rpcrt4|usp10|api-ms-win-[a-z0-9-]+)\.dll$'
dlls=$("$objdump" -p "$program" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
[ -n "$dlls" ] || { echo "no import table found in $program"; exit 1; }
bad=$(grep -Ev "$allowed" <<<"$dlls" || true)
echo "$program imports:" $dlls
if [ -n "$bad" ]; then
  echo "not part of Windows:" $bad
  exit 1
fi
