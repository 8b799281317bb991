#!/usr/bin/env bash
# Start-up, memory and exit benchmark: startup.sh BUILD_DIR [RUNS]
#
# Starts the real program (BUILD_DIR/kelto) and a bare Qt 6 Widgets window
# (BUILD_DIR/bench/bare_window: one frameless 524 x 421 window, the floor
# that Qt itself sets) on an X server of its own, RUNS times each (25 by
# default) after two warm-up runs each, interleaved run by run and taking
# turns at going first. map_timer times each run: from the exec until its
# window is mapped and until its first pixels are painted; its peak resident
# memory; and, once it has been asked to close, the time from its last
# window being unmapped until its process has ended. Prints every run, the
# medians with their interquartile ranges, the ratios and the budgets;
# exits 1 when a budget fails.
set -euo pipefail

build=$(realpath "$1")
runs=${2:-25}
kelto=$build/kelto
bare=$build/bench/bare_window
timer=$build/bench/map_timer
for f in "$kelto" "$bare" "$timer"; do
  [ -x "$f" ] || { echo "startup.sh: $f is missing; build first" >&2; exit 2; }
done

# Budgets: painted and mapped each at most 1.15 x the bare window's; peak
# memory at most the bare window's plus 8 MiB; exit within 100 ms.
max_painted_ratio=1.15
max_mapped_ratio=1.15
max_extra_kib=$((8 * 1024))
max_exit_ms=100

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "startup.sh: Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 2; }
export DISPLAY=":$(head -n1 "$work/display")"
export QT_QPA_PLATFORM=xcb
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS
# Both programs alike without a session bus (so without an accessibility
# bridge), as on a bare X server.
unset DBUS_SESSION_BUS_ADDRESS QT_LINUX_ACCESSIBILITY_ALWAYS_ON
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

# Each program from a folder of its own (the program writes beside itself).
mkdir "$work/kelto" "$work/bare"
cp "$kelto" "$work/kelto/kelto"
cp "$bare" "$work/bare/bare_window"

measure() { # NAME PROGRAM: appends "mapped painted exit kib" to $work/NAME.runs
  local line
  line=$(cd "$(dirname "$2")" && "$timer" "$2" 2>>"$work/programs.log") ||
    { echo "startup.sh: $1 failed: $(tail -n 3 "$work/programs.log")" >&2; exit 1; }
  set -- "$1" $line
  printf '%-6s mapped %7.2f ms  painted %7.2f ms  exit %6.2f ms  %7d KiB  (%s)\n' "$1" "$2" "$3" "$4" "$5" "$6"
  echo "$2 $3 $4 $5" >>"$work/$1.runs"
}

echo "Start-up: $runs runs of each, interleaved, on X display $DISPLAY ($(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg))"
# Two runs of each first, not counted: they fill the system's file caches.
for _ in 1 2; do
  "$timer" "$work/bare/bare_window" >/dev/null 2>&1 || true
  "$timer" "$work/kelto/kelto" >/dev/null 2>&1 || true
done
for i in $(seq "$runs"); do
  if [ $((i % 2)) = 1 ]; then
    measure bare "$work/bare/bare_window"; measure kelto "$work/kelto/kelto"
  else
    measure kelto "$work/kelto/kelto"; measure bare "$work/bare/bare_window"
  fi
done

# "median q1 q3 max" of a column, quartiles interpolated between the runs.
stats() { # FILE COLUMN
  sort -g -k"$2","$2" "$1" | awk -v c="$2" '
    function at(p,   h, l) { h = (NR - 1) * p + 1; l = int(h); return v[l] + (h - l) * (v[l + 1 < NR ? l + 1 : l] - v[l]) }
    { v[NR] = $c } END { print at(0.5), at(0.25), at(0.75), v[NR] }'
}

echo "load after the runs: $(cut -d' ' -f1-3 /proc/loadavg)"
awk -v kp="$(stats "$work/kelto.runs" 2)" -v bp="$(stats "$work/bare.runs" 2)" \
    -v km="$(stats "$work/kelto.runs" 1)" -v bm="$(stats "$work/bare.runs" 1)" \
    -v ke="$(stats "$work/kelto.runs" 3)" -v be="$(stats "$work/bare.runs" 3)" \
    -v kk="$(stats "$work/kelto.runs" 4)" -v bk="$(stats "$work/bare.runs" 4)" \
    -v pr="$max_painted_ratio" -v mr="$max_mapped_ratio" -v mx="$max_extra_kib" -v me="$max_exit_ms" 'BEGIN {
  split(kp, KP); split(bp, BP); split(km, KM); split(bm, BM); split(ke, KE); split(be, BE); split(kk, KK); split(bk, BK)
  printf "\nmedian (interquartile range)\n"
  printf "  painted  kelto %.2f ms (%.2f to %.2f)   bare window %.2f ms (%.2f to %.2f)\n", KP[1], KP[2], KP[3], BP[1], BP[2], BP[3]
  printf "  mapped   kelto %.2f ms (%.2f to %.2f)   bare window %.2f ms (%.2f to %.2f)\n", KM[1], KM[2], KM[3], BM[1], BM[2], BM[3]
  printf "  exit     kelto %.2f ms (%.2f to %.2f, at most %.2f)   bare window %.2f ms (%.2f to %.2f)\n", KE[1], KE[2], KE[3], KE[4], BE[1], BE[2], BE[3]
  printf "  peak     kelto %d KiB (%d to %d)   bare window %d KiB (%d to %d)\n\n", KK[1], KK[2], KK[3], BK[1], BK[2], BK[3]
  ok = 1
  r = KP[1] / BP[1]; p = r <= pr; ok = ok && p
  printf "%s  start-up until the splash is painted: %.2f ms = %.2f x the bare window (%.2f ms), budget <= %.2f x\n",
         p ? "PASS" : "FAIL", KP[1], r, BP[1], pr
  r = KM[1] / BM[1]; p = r <= mr; ok = ok && p
  printf "%s  start-up until the splash is mapped: %.2f ms = %.2f x the bare window (%.2f ms), budget <= %.2f x\n",
         p ? "PASS" : "FAIL", KM[1], r, BM[1], mr
  extra = KK[1] - BK[1]; p = extra <= mx; ok = ok && p
  printf "%s  peak resident memory: %d KiB = the bare window (%d KiB) + %.1f MiB, budget <= + %d MiB\n",
         p ? "PASS" : "FAIL", KK[1], BK[1], extra / 1024, mx / 1024
  p = KE[1] >= 0 && KE[1] <= me; ok = ok && p
  printf "%s  exit, from the last window unmapped to the end of the process: %.2f ms, budget <= %d ms\n",
         p ? "PASS" : "FAIL", KE[1], me
  exit ok ? 0 : 1
}'
