#!/bin/sh
# Setup step of the shell tests' Wine prefix ($1): Wine places and frames
# every window itself, as Windows does. Under a bare X server no window
# manager answers for managed windows, and Wine then undoes a maximised
# state when the X server reports the window's geometry back.
set -e
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
wineserver -w
