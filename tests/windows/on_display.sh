#!/bin/sh
# Runs a Windows program under Wine on an X server of its own:
#   on_display.sh WINE PREFIX DPI PROGRAM [ARGUMENTS...]
# The Wine prefix is the windows' own: its wineserver and desktop are tied
# to one X server, so the server is not taken away until Wine has ended.
set -u
wine=$1
prefix=$2
dpi=$3
shift 3
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
server=$(command -v wineserver || echo /usr/lib/wine/wineserver64)
[ -x "$server" ] || server=/usr/lib/wine/wineserver64
# A wineserver left from an earlier run holds a desktop on a server now gone.
"$server" -k 2>/dev/null
"$server" -w 2>/dev/null
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" sh -c '
  wine=$1; server=$2; dpi=$3; shift 3
  # Wine draws the caption bars itself: there is no window manager.
  "$wine" reg add "HKCU\\Software\\Wine\\X11 Driver" /v Decorated /d N /f >/dev/null 2>&1
  # The screen at the dots per inch asked for (96 is 100 %).
  "$wine" reg add "HKCU\\Control Panel\\Desktop" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  "$server" -w
  "$wine" "$@"; code=$?
  "$server" -w
  exit $code' sh "$wine" "$server" "$dpi" "$@"
