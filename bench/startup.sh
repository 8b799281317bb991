#!/usr/bin/env bash
# Start-up benchmark: startup.sh BUILD_DIR [RUNS]
#
# Starts the real program (BUILD_DIR/kelto) and a bare Qt 6 Widgets window
# (BUILD_DIR/bench/bare_window: one frameless 524 x 421 window, the floor
# that Qt itself sets) on an X server of its own, RUNS times each (15 by
# default), interleaved run by run and taking turns at going first. Each run
# is timed by map_timer from the start of the process until its window is
# mapped, with its peak resident memory. Prints every run, the medians, the
# ratios and the budgets; exits 1 when a budget fails.
set -euo pipefail

build=$(realpath "$1")
runs=${2:-15}
kelto=$build/kelto
bare=$build/bench/bare_window
timer=$build/bench/map_timer
for f in "$kelto" "$bare" "$timer"; do
  [ -x "$f" ] || { echo "startup.sh: $f is missing; build first" >&2; exit 2; }
done

# Budgets: start-up at most 1.25 x the bare window's, peak memory at most
# the bare window's plus 8 MiB.
max_ratio=1.25
max_extra_kib=$((8 * 1024))

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "startup.sh: Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 2; }
export DISPLAY=":$(head -n1 "$work/display")"
export QT_QPA_PLATFORM=xcb
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

# Each program from a folder of its own (the program writes beside itself).
mkdir "$work/kelto" "$work/bare"
cp "$kelto" "$work/kelto/kelto"
cp "$bare" "$work/bare/bare_window"

measure() { # NAME PROGRAM: appends "ms kib" to $work/NAME.runs
  local line
  line=$(cd "$(dirname "$2")" && "$timer" "$2" 2>>"$work/programs.log") ||
    { echo "startup.sh: $1 did not show its window: $(tail -n 3 "$work/programs.log")" >&2; exit 1; }
  set -- "$1" $line
  printf '%-6s %8.2f ms %8d KiB  (%s)\n' "$1" "$2" "$3" "$4"
  echo "$2 $3" >>"$work/$1.runs"
}

echo "Start-up: $runs runs of each, interleaved, on X display $DISPLAY"
# One run of each first, not counted: it fills the system's file caches.
"$timer" "$work/bare/bare_window" >/dev/null 2>&1 || true
"$timer" "$work/kelto/kelto" >/dev/null 2>&1 || true
for i in $(seq "$runs"); do
  if [ $((i % 2)) = 1 ]; then
    measure bare "$work/bare/bare_window"; measure kelto "$work/kelto/kelto"
  else
    measure kelto "$work/kelto/kelto"; measure bare "$work/bare/bare_window"
  fi
done

median() { # FILE COLUMN
  sort -n -k"$2","$2" "$1" | awk -v c="$2" '{ v[NR] = $c } END {
    if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
kelto_ms=$(median "$work/kelto.runs" 1); bare_ms=$(median "$work/bare.runs" 1)
kelto_kib=$(median "$work/kelto.runs" 2); bare_kib=$(median "$work/bare.runs" 2)

awk -v km="$kelto_ms" -v bm="$bare_ms" -v kk="$kelto_kib" -v bk="$bare_kib" \
    -v mr="$max_ratio" -v mx="$max_extra_kib" 'BEGIN {
  printf "\nmedian  kelto %.2f ms, %d KiB;  bare window %.2f ms, %d KiB\n", km, kk, bm, bk
  ratio = km / bm; extra = kk - bk
  t = ratio <= mr; m = extra <= mx
  printf "%s  start-up until the splash is mapped: %.2f ms = %.2f x the bare window (%.2f ms), budget <= %.2f x\n",
         t ? "PASS" : "FAIL", km, ratio, bm, mr
  printf "%s  peak resident memory: %d KiB = the bare window (%d KiB) + %.1f MiB (%.2f x), budget <= + %d MiB\n",
         m ? "PASS" : "FAIL", kk, bk, extra / 1024, kk / bk, mx / 1024
  exit (t && m) ? 0 : 1
}'
