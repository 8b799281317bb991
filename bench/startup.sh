#!/usr/bin/env bash
# Start-up, first showings, memory and exit benchmark:
#   startup.sh BUILD_DIR [RUNS [SHOWINGS]]
#
# On an X server of its own, in two conditions, each reported apart:
#   no bus       the session bus address names a socket that does not exist,
#                as on a machine whose session has no bus: nothing answers,
#                and nothing may start one (with no address at all, libdbus
#                would start a bus of its own through dbus-launch);
#   private bus  inside dbus-run-session, one bus for all the runs, as in a
#                desktop session (no screen reader, so no accessibility bus).
# After each condition it checks that no run started a bus for the display.
#
# Start-up: the real program (BUILD_DIR/kelto), a bare Qt 6 Widgets window
# (BUILD_DIR/bench/bare_window: one frameless 524 x 421 window, the floor
# that Qt itself sets) and the same window showing one line of text
# (bare_text_window: the floor of memory, with Qt's fonts loaded), RUNS times
# each (25 by default) after two warm-up runs each, interleaved run by run
# and taking turns at going first. map_timer times each run: from the exec
# until its window is mapped and until its first pixels are painted; its
# peak resident memory; and, once it has been asked to close, the time from
# its last window being unmapped until its process has ended.
#
# First showings: BUILD_DIR/bench/first_show runs the program's windows and
# times the first showing of each, SHOWINGS times (11 by default), each in a
# process of its own: the applicant form after a click on the splash the
# moment it is painted, the Options dialog, the Save dialog, the fill-in
# notice and the error box. With valgrind at hand, one run of each under
# callgrind gives its count of instructions, which stays steady when the
# machine is busy.
#
# First key: BUILD_DIR/bench/first_key starts the program and, at one
# moment after the splash's first pixels have reached the X server, makes a
# click on the splash, or presses Return, through the X server's XTEST
# extension, as a user's mouse or keyboard would; the input is answered once
# the applicant form's first pixels have reached the X server. The moments
# (0 to 60 ms after the splash's first paint) cover the work the program
# queues once the splash is on the screen; KEY_RUNS runs (25 by default) of
# each input at each moment, interleaved.
#
# Prints every run, the medians with their interquartile ranges, the ratios
# and the budgets; exits 1 when a budget fails.
set -euo pipefail

if [ "${1:-}" = --inner ]; then
  # One condition, run by the outer script: --inner CONDITION
  inner=$2
else
  inner=
  build=$(realpath "$1")
  runs=${2:-25}
  showings=${3:-11}
  key_runs=${KEY_RUNS:-25}
fi

# Budgets: painted and mapped each at most 1.05 x the bare window's; peak
# memory at most the text window's plus 3 MiB; exit within 100 ms; the form
# within one frame (16 ms) of the click, each dialog within 5 ms.
max_painted_ratio=1.05
max_mapped_ratio=1.05
max_extra_kib=$((3 * 1024))
max_exit_ms=100
max_form_ms=16
max_dialog_ms=5
# The first click or key at any moment: answered within 8 ms (the median of
# the runs at each moment), the worst run at most 12 ms.
max_key_median_ms=8
max_key_worst_ms=12
key_moments="0 1 2 3 4 6 8 10 13 16 20 25 30 40 60"
key_inputs="click key"

if [ -z "$inner" ]; then
  kelto=$build/kelto
  for f in "$kelto" "$build/bench/bare_window" "$build/bench/bare_text_window" "$build/bench/map_timer" \
           "$build/bench/first_show" "$build/bench/first_key"; do
    [ -x "$f" ] || { echo "startup.sh: $f is missing; build first" >&2; exit 2; }
  done
  command -v dbus-run-session >/dev/null || { echo "startup.sh: dbus-run-session is missing" >&2; exit 2; }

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
  unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_LINUX_ACCESSIBILITY_ALWAYS_ON AT_SPI_BUS_ADDRESS
  export XDG_RUNTIME_DIR=$work/runtime
  mkdir -m 700 "$XDG_RUNTIME_DIR"

  # Each program from a folder of its own (the program writes beside itself).
  mkdir "$work/kelto" "$work/bare" "$work/text" "$work/show"
  cp "$kelto" "$work/kelto/kelto"
  cp "$build/bench/bare_window" "$work/bare/bare_window"
  cp "$build/bench/bare_text_window" "$work/text/bare_text_window"
  cp "$build/bench/first_show" "$work/show/first_show"
  cp "$build/bench/map_timer" "$work/map_timer"
  cp "$build/bench/first_key" "$work/first_key"
  export STARTUP_WORK=$work STARTUP_RUNS=$runs STARTUP_SHOWINGS=$showings STARTUP_KEY_RUNS=$key_runs
else
  work=$STARTUP_WORK
  runs=$STARTUP_RUNS
  showings=$STARTUP_SHOWINGS
  key_runs=$STARTUP_KEY_RUNS
fi
timer=$work/map_timer
windows="form options save notice error"

measure() { # CONDITION NAME PROGRAM: appends "mapped painted exit kib" to $work/CONDITION.NAME.runs
  local line
  line=$(cd "$(dirname "$3")" && "$timer" "$3" 2>>"$work/programs.log") ||
    { echo "startup.sh: $2 failed: $(tail -n 3 "$work/programs.log")" >&2; exit 1; }
  set -- "$1" "$2" $line
  printf '%-6s mapped %7.2f ms  painted %7.2f ms  exit %6.2f ms  %7d KiB  (%s)\n' "$2" "$3" "$4" "$5" "$6" "$7"
  echo "$3 $4 $5 $6" >>"$work/$1.$2.runs"
}

show() { # CONDITION WINDOW: appends the milliseconds to $work/CONDITION.WINDOW.shows
  local ms
  ms=$(cd "$work/show" && ./first_show "$2" 2>>"$work/programs.log") ||
    { echo "startup.sh: first_show $2 failed: $(tail -n 3 "$work/programs.log")" >&2; exit 1; }
  echo "$ms" >>"$work/$1.$2.shows"
}

key() { # CONDITION INPUT MOMENT: appends "answered sent" to $work/CONDITION.key.INPUT.MOMENT
  local line
  line=$(cd "$work/kelto" && "$work/first_key" "$2" "$3" ./kelto 2>>"$work/programs.log") ||
    { echo "startup.sh: first_key $2 $3 failed: $(tail -n 3 "$work/programs.log")" >&2; exit 1; }
  echo "$line" >>"$work/$1.key.$2.$3"
}

# Every run of one condition, in the environment it is given.
run_condition() { # CONDITION
  local c=$1 i w m k
  echo "Start-up ($c): $runs runs of each, interleaved, on X display $DISPLAY ($(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg))"
  # Two runs of each first, not counted: they fill the system's file caches.
  for _ in 1 2; do
    "$timer" "$work/bare/bare_window" >/dev/null 2>&1 || true
    "$timer" "$work/text/bare_text_window" >/dev/null 2>&1 || true
    "$timer" "$work/kelto/kelto" >/dev/null 2>&1 || true
  done
  for i in $(seq "$runs"); do
    case $((i % 3)) in
      1) measure "$c" bare "$work/bare/bare_window"; measure "$c" kelto "$work/kelto/kelto"
         measure "$c" text "$work/text/bare_text_window" ;;
      2) measure "$c" kelto "$work/kelto/kelto"; measure "$c" text "$work/text/bare_text_window"
         measure "$c" bare "$work/bare/bare_window" ;;
      0) measure "$c" text "$work/text/bare_text_window"; measure "$c" bare "$work/bare/bare_window"
         measure "$c" kelto "$work/kelto/kelto" ;;
    esac
  done
  echo "First showings ($c): $showings runs of each window, interleaved"
  for w in $windows; do (cd "$work/show" && ./first_show "$w" >/dev/null 2>&1) || true; done
  for i in $(seq "$showings"); do
    for w in $windows; do show "$c" "$w"; done
  done
  for w in $windows; do printf '  first show %-8s %s\n' "$w" "$(tr '\n' ' ' <"$work/$c.$w.shows")"; done
  echo "First key ($c): $key_runs runs of each input at each moment, interleaved"
  for k in $key_inputs; do "$work/first_key" "$k" 0 "$work/kelto/kelto" >/dev/null 2>&1 || true; done
  for i in $(seq "$key_runs"); do
    for m in $key_moments; do
      for k in $key_inputs; do key "$c" "$k" "$m"; done
    done
  done
  for k in $key_inputs; do
    for m in $key_moments; do
      printf '  first %-5s at %2d ms %s\n' "$k" "$m" "$(cut -d' ' -f1 "$work/$c.key.$k.$m" | tr '\n' ' ')"
    done
  done
  "$timer" --no-launched-bus 2>&1 || { echo "startup.sh: a run started a session bus of its own" >&2; exit 1; }
  echo "load after the runs: $(cut -d' ' -f1-3 /proc/loadavg)"
}

if [ -n "$inner" ]; then
  run_condition "$inner"
  exit 0
fi

# No bus: an address that leads nowhere, so that libdbus starts none.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus"
run_condition "no bus"
unset DBUS_SESSION_BUS_ADDRESS
[ ! -e "$work/no-bus" ] || { echo "startup.sh: something made $work/no-bus" >&2; exit 1; }
echo
# A private bus for all the runs of the condition.
dbus-run-session -- bash "$0" --inner "private bus"

# Instructions of each first showing, under callgrind (no bus).
if command -v valgrind >/dev/null; then
  for w in $windows; do
    (cd "$work/show" && DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus" \
      valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$work/callgrind.$w" \
      ./first_show "$w" >/dev/null 2>"$work/callgrind.$w.log") || true
    awk '/Collected :/ { print $NF }' "$work/callgrind.$w.log" >"$work/$w.instructions"
  done
fi

# "median q1 q3 max" of a column, quartiles interpolated between the runs.
stats() { # FILE COLUMN
  sort -g -k"$2","$2" "$1" | awk -v c="$2" '
    function at(p,   h, l) { h = (NR - 1) * p + 1; l = int(h); return v[l] + (h - l) * (v[l + 1 < NR ? l + 1 : l] - v[l]) }
    { v[NR] = $c } END { print at(0.5), at(0.25), at(0.75), v[NR] }'
}

ok=0
for c in "no bus" "private bus"; do
  f=$work/$c
  shows=""
  for w in $windows; do
    shows="$shows $(stats "$f.$w.shows" 1 | tr ' ' ,)"
  done
  instructions=""
  for w in $windows; do
    instructions="$instructions $(cat "$work/$w.instructions" 2>/dev/null || echo -)"
  done
  awk -v cond="$c" \
      -v kp="$(stats "$f.kelto.runs" 2)" -v bp="$(stats "$f.bare.runs" 2)" \
      -v km="$(stats "$f.kelto.runs" 1)" -v bm="$(stats "$f.bare.runs" 1)" \
      -v ke="$(stats "$f.kelto.runs" 3)" -v be="$(stats "$f.bare.runs" 3)" \
      -v kk="$(stats "$f.kelto.runs" 4)" -v bk="$(stats "$f.bare.runs" 4)" -v tk="$(stats "$f.text.runs" 4)" \
      -v shows="$shows" -v instructions="$instructions" -v windows="$windows" \
      -v pr="$max_painted_ratio" -v mr="$max_mapped_ratio" -v mx="$max_extra_kib" -v me="$max_exit_ms" \
      -v mf="$max_form_ms" -v md="$max_dialog_ms" 'BEGIN {
    split(kp, KP); split(bp, BP); split(km, KM); split(bm, BM); split(ke, KE); split(be, BE)
    split(kk, KK); split(bk, BK); split(tk, TK)
    printf "\n%s: median (interquartile range)\n", cond
    printf "  painted  kelto %.2f ms (%.2f to %.2f)   bare window %.2f ms (%.2f to %.2f)\n", KP[1], KP[2], KP[3], BP[1], BP[2], BP[3]
    printf "  mapped   kelto %.2f ms (%.2f to %.2f)   bare window %.2f ms (%.2f to %.2f)\n", KM[1], KM[2], KM[3], BM[1], BM[2], BM[3]
    printf "  exit     kelto %.2f ms (%.2f to %.2f, at most %.2f)   bare window %.2f ms (%.2f to %.2f)\n", KE[1], KE[2], KE[3], KE[4], BE[1], BE[2], BE[3]
    printf "  peak     kelto %d KiB (%d to %d)   text window %d KiB (%d to %d)   bare window %d KiB\n", KK[1], KK[2], KK[3], TK[1], TK[2], TK[3], BK[1]
    n = split(windows, W, " "); split(shows, S, " "); split(instructions, I, " ")
    for (i = 1; i <= n; i++) {
      split(S[i], s, ",")
      printf "  first show %-8s %.2f ms (%.2f to %.2f, at most %.2f)%s\n", W[i], s[1], s[2], s[3], s[4],
             I[i] == "-" || I[i] == "" ? "" : sprintf(", %s instructions", I[i])
      SHOW[W[i]] = s[1]
    }
    printf "\n"
    ok = 1
    r = KP[1] / BP[1]; p = r <= pr; ok = ok && p
    printf "%s  %s: start-up until the splash is painted: %.2f ms = %.2f x the bare window (%.2f ms), budget <= %.2f x\n",
           p ? "PASS" : "FAIL", cond, KP[1], r, BP[1], pr
    r = KM[1] / BM[1]; p = r <= mr; ok = ok && p
    printf "%s  %s: start-up until the splash is mapped: %.2f ms = %.2f x the bare window (%.2f ms), budget <= %.2f x\n",
           p ? "PASS" : "FAIL", cond, KM[1], r, BM[1], mr
    extra = KK[1] - TK[1]; p = extra <= mx; ok = ok && p
    printf "%s  %s: peak resident memory: %d KiB = the text window (%d KiB) + %.1f MiB, budget <= + %d MiB\n",
           p ? "PASS" : "FAIL", cond, KK[1], TK[1], extra / 1024, mx / 1024
    p = KE[1] >= 0 && KE[1] <= me; ok = ok && p
    printf "%s  %s: exit, from the last window unmapped to the end of the process: %.2f ms, budget <= %d ms\n",
           p ? "PASS" : "FAIL", cond, KE[1], me
    for (i = 1; i <= n; i++) {
      limit = W[i] == "form" ? mf : md
      what = W[i] == "form" ? "first show of the applicant form after a click on the splash the moment it is painted" \
                            : "first show of the " (W[i] == "options" ? "Options dialog" : W[i] == "save" ? "Save dialog" \
                              : W[i] == "notice" ? "fill-in notice" : "error box")
      p = SHOW[W[i]] >= 0 && SHOW[W[i]] <= limit; ok = ok && p
      printf "%s  %s: %s: %.2f ms, budget <= %d ms\n", p ? "PASS" : "FAIL", cond, what, SHOW[W[i]], limit
    }
    exit ok ? 0 : 1
  }' || ok=1
  for k in $key_inputs; do
    figures=""
    for m in $key_moments; do
      figures="$figures $m,$(stats "$f.key.$k.$m" 1 | tr ' ' ,)"
    done
    awk -v cond="$c" -v input="$k" -v figures="$figures" -v mm="$max_key_median_ms" -v mw="$max_key_worst_ms" \
        -v runs="$key_runs" 'BEGIN {
      what = input == "click" ? "a click on the splash" : "Return on the splash"
      printf "\n%s: %s, from the input made through the X server until the form'"'"'s first pixels are with it\n", cond, what
      n = split(figures, F, " "); median = -1; worst = -1
      for (i = 1; i <= n; i++) {
        split(F[i], v, ",")
        printf "  at %2d ms after the splash'"'"'s first paint: %.2f ms (%.2f to %.2f, at most %.2f)\n", v[1], v[2], v[3], v[4], v[5]
        if (v[2] > median) { median = v[2]; medianAt = v[1] }
        if (v[5] > worst) { worst = v[5]; worstAt = v[1] }
      }
      printf "\n"
      p = median >= 0 && median <= mm
      printf "%s  %s: %s at any moment of start-up, the median of %d runs at each moment: at most %.2f ms (at %d ms), budget <= %d ms\n",
             p ? "PASS" : "FAIL", cond, what, runs, median, medianAt, mm
      q = worst >= 0 && worst <= mw
      printf "%s  %s: %s at any moment of start-up, the worst of %d runs at each moment: at most %.2f ms (at %d ms), budget <= %d ms\n",
             q ? "PASS" : "FAIL", cond, what, runs, worst, worstAt, mw
      exit p && q ? 0 : 1
    }' || ok=1
  done
done
exit $ok
