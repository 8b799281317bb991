#!/usr/bin/env bash
# The Windows program's start and first showings under Wine, on an X server
# of its own:
#   windows_startup.sh LINUX_BUILD WINDOWS_BUILD [RUNS [SHOWINGS]]
#
# Start-up: kelto.exe and a bare Win32 window (bench/bare_win32_window.exe:
# one borderless 524 x 421 window, the floor a start under Wine sets), both
# under the same Wine with one wineserver kept running for all the runs,
# RUNS times each (15 by default) after two warm-up runs each, interleaved
# and taking turns at going first; LINUX_BUILD/bench/map_timer times each
# from the exec until the first window is mapped and until its first
# pixels are painted.
#
# First showings: bench/first_show_win32.exe shows each of the program's
# windows once in a process of its own, SHOWINGS times (5 by default), and
# times it from the event that shows it until it is painted whole.
#
# Notes beside them: bench/bare_win32_dialog.exe, a bare dialog frame with
# none and with 3 of the system's push buttons (as many as the Save
# dialog's) under the same manifest, shown SHOWINGS times each: the floor
# of a first showing under this Wine, with no budget of its own.
#
# Budgets: painted at most 1.10 x the bare window's; each dialog's first
# showing at most 5 ms, the form's within one frame (16 ms). Exits 1 when a
# budget fails.
set -euo pipefail

max_painted_ratio=1.10
max_dialog_ms=5
max_form_ms=16

if [ "${1:-}" != --inner ]; then
  linux=$(realpath "$1")
  windows=$(realpath "$2")
  runs=${3:-15}
  showings=${4:-5}
  for f in "$linux/bench/map_timer" "$windows/kelto.exe" "$windows/bench/bare_win32_window.exe" \
           "$windows/bench/first_show_win32.exe" "$windows/bench/bare_win32_dialog.exe"; do
    [ -f "$f" ] || { echo "windows_startup.sh: $f is missing; build first" >&2; exit 2; }
  done
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$0" --inner "$linux" "$windows" "$runs" "$showings"
fi
linux=$2 windows=$3 runs=$4 showings=$5
wine=$(command -v wine || echo /usr/lib/wine/wine64)
server=$(command -v wineserver || echo /usr/lib/wine/wineserver64)
[ -x "$server" ] || server=/usr/lib/wine/wineserver64
export WINEPREFIX=$windows/wine-bench WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
work=$(mktemp -d)
trap '"$server" -k 2>/dev/null || true; rm -rf "$work"' EXIT
cp "$windows/kelto.exe" "$windows/bench/bare_win32_window.exe" "$windows/bench/first_show_win32.exe" \
   "$windows/bench/bare_win32_dialog.exe" "$work/"

"$server" -k 2>/dev/null || true
"$server" -w 2>/dev/null || true
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d Y /f >/dev/null 2>&1
"$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1
"$server" -w 2>/dev/null || true
# One wineserver for every run, as on a desktop where Wine is already up,
# and a window manager, as there: without one, Wine waits up to two seconds
# for each window it hides to be taken down by a manager.
"$server" -p
openbox --sm-disable >"$work/wm.log" 2>&1 &
wm=$!
trap '"$server" -k 2>/dev/null || true; kill $wm 2>/dev/null || true; rm -rf "$work"' EXIT
sleep 1

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

time_run() { (cd "$work" && "$linux/bench/map_timer" "$wine" "$1"); }

echo "Windows program under Wine: start-up until the splash is painted, $runs runs each (ms)"
for warm in 1 2; do time_run bare_win32_window.exe >/dev/null; time_run kelto.exe >/dev/null; done
: >"$work/kelto.times"
: >"$work/bare.times"
for ((i = 0; i < runs; i++)); do
  if ((i % 2)); then order="kelto bare"; else order="bare kelto"; fi
  for which in $order; do
    if [ "$which" = kelto ]; then exe=kelto.exe; else exe=bare_win32_window.exe; fi
    line=$(time_run "$exe")
    echo "$line" >>"$work/$which.times"
    printf '  %-6s mapped %8s  painted %8s\n' "$which" "$(echo "$line" | cut -d' ' -f1)" "$(echo "$line" | cut -d' ' -f2)"
  done
done
kelto=$(cut -d' ' -f2 "$work/kelto.times" | median)
bare=$(cut -d' ' -f2 "$work/bare.times" | median)
status=0
verdict() { if awk -v a="$1" -v b="$2" 'BEGIN { exit !(a <= b) }'; then echo PASS; else echo FAIL; status=1; fi; }
ratio=$(awk -v k="$kelto" -v b="$bare" 'BEGIN { printf "%.3f", k / b }')
echo "$(verdict "$ratio" "$max_painted_ratio")  painted: kelto.exe $kelto ms, bare window $bare ms, ratio $ratio, budget <= $max_painted_ratio"

echo "First showings under Wine, $showings runs each (ms, from the event until painted)"
for window in form options save notice; do
  : >"$work/$window.times"
  for ((i = 0; i < showings; i++)); do
    (cd "$work" && "$wine" first_show_win32.exe "$window") | tr -d '\r' >>"$work/$window.times"
  done
  shown=$(median <"$work/$window.times")
  if [ "$window" = form ]; then budget=$max_form_ms; else budget=$max_dialog_ms; fi
  echo "$(verdict "$shown" "$budget")  $window: median $shown ms (runs: $(tr '\n' ' ' <"$work/$window.times")), budget <= $budget ms"
done
for buttons in 0 3; do
  : >"$work/dialog$buttons.times"
  for ((i = 0; i < showings; i++)); do
    (cd "$work" && "$wine" bare_win32_dialog.exe "$buttons") | tr -d '\r' >>"$work/dialog$buttons.times"
  done
  echo "note  a bare dialog with $buttons of the system's push buttons: median $(median <"$work/dialog$buttons.times") ms (runs: $(tr '\n' ' ' <"$work/dialog$buttons.times"))"
done
exit $status
