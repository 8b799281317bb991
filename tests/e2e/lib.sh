# Helpers for driving the real program on a private X server, as a user
# would: sourced by run.sh before a scenario. Every helper that waits gives
# up after E2E_TIMEOUT seconds and fails the scenario with a message and a
# screenshot of the screen. A helper that gives a value (an id, a checksum,
# a count) prints a value that is not empty, or fails. A helper that drives
# the program (xdotool, x_probe) fails when its command does.
#
# A failure cannot be lost: e2e_fail writes its message to E2E_FAILED before
# it exits, so that run.sh fails the scenario even when the exit ended no
# more than a command substitution, a pipeline or a subshell; and it stops
# the scenario there and then by a signal to run.sh. A command that fails
# where nothing checks it fails the scenario the same way (run.sh's ERR
# trap, e2e_command_failed), and so does an error of bash's own, such as an
# unset variable, wherever it happens (e2e_watch_errors).
#
# Set by run.sh: KELTO (the program to run), X_PROBE (tests/e2e/x_probe),
# E2E_ARTIFACTS (where screenshots of a failure go), E2E_FAILED (the file
# that the failures are written to), E2E_MAIN_PID (run.sh itself). E2E_WM
# names the window manager the scenario runs under ("openbox", "xfwm4",
# "mutter", "kwin_x11"), or "weston", the Wayland compositor, with the
# program on its XWayland; empty on the bare X server.

E2E_TIMEOUT=${E2E_TIMEOUT:-10}
# The screen's size in pixels, WIDTHxHEIGHT.
E2E_SCREEN=${E2E_SCREEN:-1024x768}
E2E_SCREEN_WIDTH=${E2E_SCREEN%x*}
E2E_SCREEN_HEIGHT=${E2E_SCREEN#*x}
E2E_LIB_DIR=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
TITLE="Kelto Application Generator"

e2e_log() { echo "[e2e $(date +%T)] $*"; }

# Adds a failure to the scenario's list without stopping it: for the
# cleanup, which goes on to stop everything else.
e2e_record_failure()
{
  echo "FAIL: $*" >&2
  echo "$*" >>"$E2E_FAILED"
}

# Fails the scenario: says why, keeps a picture of each visible window, the
# tree of every window on the X server, and what the program and the window
# manager printed.
e2e_fail()
{
  # What fails from here on is the report's own business, not a step's.
  trap - ERR
  set +e
  e2e_record_failure "$*"
  if [ -n "${DISPLAY:-}" ] && [ -n "${E2E_ARTIFACTS:-}" ]; then
    mkdir -p "$E2E_ARTIFACTS"
    local w
    for w in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
      "$X_PROBE" shot "$w" "$E2E_ARTIFACTS/window-$w.ppm" 2>/dev/null
    done
    xwininfo -root -tree >"$E2E_ARTIFACTS/windows.txt" 2>&1
    cp "$E2E_WORK/kelto.log" "$E2E_WORK/xvfb.log" "$E2E_WORK/wm.log" "$E2E_ARTIFACTS/" 2>/dev/null
    echo "screenshots of the visible windows, and logs: $E2E_ARTIFACTS" >&2
  fi
  # Called inside $(...), a pipeline or a subshell, the exit below ends only
  # that: run.sh is told to stop as well.
  [ "$BASHPID" = "$E2E_MAIN_PID" ] || kill -USR1 "$E2E_MAIN_PID" 2>/dev/null
  exit 1
}

# The ERR trap of run.sh: a command of the scenario or of a helper failed
# with STATUS at LINE of SOURCE, and nothing checked it. When a helper has
# said why already (e2e_fail inside $(...), whose subshell then fails the
# command around it), that is the failure, and it is not said twice.
e2e_command_failed()
{
  local status=$1 line=$2 source=$3 command=$4
  if [ -s "$E2E_FAILED" ]; then
    trap - ERR
    [ "$BASHPID" = "$E2E_MAIN_PID" ] || kill -USR1 "$E2E_MAIN_PID" 2>/dev/null
    exit 1
  fi
  e2e_fail "$(basename "$source") line $line: '$command' failed with status $status"
}

# Reads the scenario's error output as it comes and passes it on to FD 9:
# an error of bash's own (an unset variable under set -u, a bad
# substitution) ends only the subshell it happens in, such as a $(...), and
# runs no ERR trap, so it is caught here, by its message, and fails the
# scenario.
e2e_watch_errors()
{
  trap - ERR
  set +e
  local line
  while IFS= read -r line; do
    # e2e_sync_errors asks to be told that everything before this is read.
    case $line in
      "e2e-errors-read "*) : >"${line#e2e-errors-read }"; continue ;;
    esac
    printf '%s\n' "$line" >&9
    case $line in
      *": unbound variable" | *": bad substitution" | *": parameter null or not set" | *": syntax error"*)
        echo "bash: ${line##*/}" >>"$E2E_FAILED"
        kill -USR1 "$E2E_MAIN_PID" 2>/dev/null
        ;;
    esac
  done
}

# Waits until the watcher of the error output (e2e_watch_errors) has read
# all that was written to it before: an error of bash's own in a subshell
# before this point has then stopped the scenario, here at the latest. The
# watcher reads the error output apart from the scenario, so without this
# the scenario may take a step or two more before it stops.
e2e_sync_errors()
{
  local mark waited=0
  mark="$E2E_WORK/errors-read.$BASHPID.$RANDOM"
  echo "e2e-errors-read $mark" >&2
  until [ -e "$mark" ]; do
    sleep 0.05; waited=$((waited + 1))
    [ "$waited" -lt $((E2E_TIMEOUT * 20)) ] || e2e_fail "the watcher of the error output does not answer"
  done
  rm -f "$mark"
}

# Prints what the command COMMAND... prints, which must not be empty, or
# fails the scenario saying that WHAT could not be had.
e2e_value()
{
  local what=$1 value
  shift
  value=$("$@") || e2e_fail "cannot $what: $* failed"
  [ -n "$value" ] || e2e_fail "cannot $what: $* printed nothing"
  echo "$value"
}

# Starts an X server of our own on a free display and points DISPLAY at it.
# It is told not to reset when its last client leaves: a scenario's first
# look for a window (xdotool) may come and go before the program connects,
# and a program connecting during the reset is refused.
e2e_start_x()
{
  local fifo_dir; fifo_dir=$(mktemp -d)
  Xvfb -displayfd 3 -noreset -screen 0 "${E2E_SCREEN}x24" -nolisten tcp 3>"$fifo_dir/display" >"$E2E_WORK/xvfb.log" 2>&1 &
  E2E_XVFB_PID=$!
  local waited=0
  while [ ! -s "$fifo_dir/display" ]; do
    kill -0 "$E2E_XVFB_PID" 2>/dev/null || e2e_fail "Xvfb did not start: $(cat "$E2E_WORK/xvfb.log")"
    sleep 0.1; waited=$((waited + 1))
    [ "$waited" -lt $((E2E_TIMEOUT * 10)) ] || e2e_fail "Xvfb gave no display number"
  done
  DISPLAY=":$(head -n1 "$fifo_dir/display")"
  export DISPLAY
  rm -rf "$fifo_dir"
  e2e_log "X server on $DISPLAY"
}

# Starts the window manager E2E_WM on the X server and waits until it manages
# the screen. Its settings are its own defaults, not the user's: its
# configuration and cache folders are the scenario's own. Each manager
# handles frames its own way, so the desktop scenarios run under two:
#   openbox   answers a frame request (_NET_REQUEST_FRAME_EXTENTS) with the
#             frame it then draws. It announces itself on the root window
#             (_NET_SUPPORTING_WM_CHECK) before its start is over, and a
#             window mapped in between may never be shown: the command it
#             runs once started (--startup) is what says it is ready.
#   xfwm4     answers a frame request, reads its settings over a session bus,
#             compositor off.
#   mutter    (--x11) answers the frame request of a window whose Motif hints
#             ask for no decorations with no frame, then draws its title bar
#             around it all the same.
#   kwin_x11  takes no frame request at all.
# The managers but openbox are ready once they name themselves on the root
# window's check window (_NET_WM_NAME).
e2e_start_wm()
{
  local ready="$E2E_WORK/wm.ready" command
  [ "$E2E_WM" != weston ] || { e2e_start_weston; return; }
  case "$E2E_WM" in
    openbox) command=(openbox --sm-disable --startup "touch '$ready'") ;;
    xfwm4) command=(xfwm4 --replace --compositor=off) ;;
    mutter) command=(mutter --x11 --replace --sm-disable) ;;
    kwin_x11) command=(kwin_x11 --replace) ;;
    *) e2e_fail "unknown window manager '$E2E_WM'" ;;
  esac
  # openbox needs no bus. The others share the run's own session bus where
  # it has one (session_bus.sh), as on a desktop: under mutter 48 on a bus
  # of its own, the program was not found on the run's accessibility bus.
  local bus=disabled:
  mkdir -p "$E2E_WORK/wm-home"
  if [ "$E2E_WM" != openbox ]; then
    if [ -n "${E2E_SESSION_BUS:-}" ]; then
      bus=$DBUS_SESSION_BUS_ADDRESS
    else
      e2e_start_wm_bus
      bus=$E2E_WM_BUS
    fi
  fi
  XDG_CONFIG_HOME="$E2E_WORK/wm-config" XDG_CACHE_HOME="$E2E_WORK/wm-cache" \
    XDG_DATA_HOME="$E2E_WORK/wm-data" HOME="$E2E_WORK/wm-home" \
    DBUS_SESSION_BUS_ADDRESS="$bus" \
    "${command[@]}" >"$E2E_WORK/wm.log" 2>&1 &
  E2E_WM_PID=$!
  local waited=0
  until e2e_wm_ready "$ready"; do
    kill -0 "$E2E_WM_PID" 2>/dev/null || e2e_fail "$E2E_WM did not start: $(cat "$E2E_WORK/wm.log")"
    sleep 0.1; waited=$((waited + 1))
    [ "$waited" -lt $((E2E_TIMEOUT * 10)) ] || e2e_fail "$E2E_WM does not manage the screen"
  done
  e2e_log "$E2E_WM manages the screen, pid $E2E_WM_PID"
}

# Whether the window manager has said it manages the screen (see
# e2e_start_wm); READY is the file openbox's start-up command makes.
e2e_wm_ready()
{
  local check
  check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -o '0x[0-9a-f]*') || return 1
  if [ "$E2E_WM" = openbox ]; then
    [ -e "$1" ]
  else
    xprop -id "$check" _NET_WM_NAME 2>/dev/null | grep -q '= "'
  fi
}

# A session bus of the window manager's own (E2E_WM_BUS), stopped with it.
e2e_start_wm_bus()
{
  local address="$E2E_WORK/wm-bus" waited=0
  mkdir -p "$E2E_WORK/wm-home" "$E2E_WORK/wm-runtime"
  chmod 700 "$E2E_WORK/wm-runtime"
  XDG_RUNTIME_DIR="$E2E_WORK/wm-runtime" dbus-daemon --session --nofork --nopidfile --print-address=3 \
    3>"$address" >"$E2E_WORK/wm-bus.log" 2>&1 &
  E2E_WM_BUS_PID=$!
  until [ -s "$address" ]; do
    kill -0 "$E2E_WM_BUS_PID" 2>/dev/null || e2e_fail "no session bus for $E2E_WM: $(cat "$E2E_WORK/wm-bus.log")"
    sleep 0.1; waited=$((waited + 1))
    [ "$waited" -lt $((E2E_TIMEOUT * 10)) ] || e2e_fail "the session bus for $E2E_WM gave no address"
  done
  E2E_WM_BUS=$(head -n1 "$address")
}

# Closes every descriptor of the shell above standard error.
e2e_close_inherited()
{
  local fd
  for fd in $(ls "/proc/$BASHPID/fd"); do
    [ "$fd" -le 2 ] || eval "exec $fd>&-"
  done
}

# Starts weston, the Wayland compositor, as a window on the X server
# (its X11 back end, drawn without a GPU), with its desktop shell and
# XWayland, and points DISPLAY at XWayland, where the program and every look
# at its windows go. The keys the harness types go to the X server
# below (E2E_INPUT_DISPLAY), to weston's window, which has the keyboard
# there: weston passes them on to the window it has given the keyboard to,
# as a desktop's compositor does. The Wayland display is in the program's
# runtime folder (E2E_WAYLAND_DISPLAY), as in a Wayland session. weston
# names XWayland's display in its log once it is ready for clients.
# With E2E_WAYLAND=weston the program runs on the Wayland display alone
# (e2e_start_kelto): DISPLAY stays on the X server below, where pictures of
# weston's window (E2E_WESTON_OUTPUT) are taken, and weston puts no keyboard
# on the screen under a field and plays no animation (what is drawn is read
# from its pictures).
e2e_start_weston()
{
  local waited=0 renderer=--use-pixman window display
  mkdir -p -m 700 "$E2E_WORK/runtime"
  printf '[core]\nxwayland=true\nidle-time=0\n[shell]\npanel-position=none\nlocking=false\n' >"$E2E_WORK/weston.ini"
  [ -z "${E2E_WAYLAND:-}" ] ||
    printf 'animation=none\nclose-animation=none\nstartup-animation=none\nfocus-animation=none\n[input-method]\npath=\n' \
      >>"$E2E_WORK/weston.ini"
  # weston 12 and later name the renderer this way (Debian 13).
  weston --help 2>&1 | grep -q -- '--renderer=' && renderer=--renderer=pixman
  XDG_RUNTIME_DIR="$E2E_WORK/runtime" XDG_CONFIG_HOME="$E2E_WORK/wm-config" \
    weston --backend=x11-backend.so "$renderer" --width="$E2E_SCREEN_WIDTH" --height="$E2E_SCREEN_HEIGHT" \
    --config="$E2E_WORK/weston.ini" --socket=kelto-weston --log="$E2E_WORK/wm.log" \
    >"$E2E_WORK/weston.out" 2>&1 &
  E2E_WM_PID=$!
  until display=$(grep -o 'xserver listening on display :[0-9]*' "$E2E_WORK/wm.log" 2>/dev/null | tail -n1 | grep -o ':[0-9]*$') &&
        window=$(xdotool search --class Weston 2>/dev/null | head -n1) && [ -n "$window" ]; do
    kill -0 "$E2E_WM_PID" 2>/dev/null || e2e_fail "weston did not start: $(cat "$E2E_WORK/weston.out" "$E2E_WORK/wm.log" 2>/dev/null)"
    sleep 0.1; waited=$((waited + 1))
    [ "$waited" -lt $((E2E_TIMEOUT * 10)) ] || e2e_fail "weston named no XWayland display"
  done
  xdotool windowfocus "$window" || e2e_fail "cannot give weston's window the keyboard"
  E2E_INPUT_DISPLAY=$DISPLAY
  E2E_WAYLAND_DISPLAY=kelto-weston
  E2E_WESTON_OUTPUT=$window
  [ -n "${E2E_WAYLAND:-}" ] || DISPLAY=$display
  e2e_log "weston on $E2E_INPUT_DISPLAY, pid $E2E_WM_PID, XWayland on $display"
}

# Starts the program from a copy in the scenario's own folder, so that the
# application file it writes lands there. It starts as on a Wayland desktop
# with XWayland, with a Wayland display named beside the X server (one that
# is not there) and no platform named for Qt: it must choose the X server.
e2e_start_kelto()
{
  [ -z "${E2E_KELTO_PID:-}" ] || e2e_fail "a program was started while the last one runs (e2e_expect_exit first)"
  E2E_APP_DIR="$E2E_WORK/app"
  mkdir -p "$E2E_APP_DIR"
  cp "$KELTO" "$E2E_APP_DIR/kelto"
  # A session's runtime folder of its own, as a desktop gives one.
  mkdir -p -m 700 "$E2E_WORK/runtime"
  if [ -n "${E2E_WAYLAND:-}" ]; then
    # On the Wayland display alone, as a session without XWayland has it,
    # with standard input, output and error alone open, as a desktop starts
    # it: not what the harness's own runner left open (CTest's log).
    (cd "$E2E_APP_DIR" && e2e_close_inherited && exec env -u QT_QPA_PLATFORM -u DISPLAY \
       WAYLAND_DISPLAY="$E2E_WAYLAND_DISPLAY" XDG_RUNTIME_DIR="$E2E_WORK/runtime" ./kelto >"$E2E_WORK/kelto.log" 2>&1) &
  else
    (cd "$E2E_APP_DIR" && exec env -u QT_QPA_PLATFORM WAYLAND_DISPLAY="${E2E_WAYLAND_DISPLAY:-kelto-test-no-wayland}" \
       XDG_RUNTIME_DIR="$E2E_WORK/runtime" ./kelto >"$E2E_WORK/kelto.log" 2>&1) &
  fi
  E2E_KELTO_PID=$!
  e2e_log "kelto started, pid $E2E_KELTO_PID"
}

# What is wrong with how the program ended, from its exit STATUS and its
# output, one line each; nothing when STATUS is EXPECTED and the output holds
# no report of the sanitizers (in the sanitized build: AddressSanitizer,
# LeakSanitizer, whose status is 23, UndefinedBehaviorSanitizer).
e2e_end_problems()
{
  local status=$1 expected=$2 log="$E2E_WORK/kelto.log" report
  report=$(grep -E -m 5 'ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: [A-Za-z]+Sanitizer' "$log" 2>/dev/null) ||
    report=
  if [ "$status" = "$expected" ]; then
    :
  elif [ "$status" -gt 128 ]; then
    echo "the program was ended by signal SIG$(kill -l "$((status - 128))" 2>/dev/null), expected exit code $expected"
  elif [ "$status" = 23 ] && [ -n "$report" ]; then
    echo "the program ended with status 23 of LeakSanitizer, expected $expected"
  else
    echo "exit code $status, expected $expected; output: $(head -c 2000 "$log" 2>/dev/null | tr '\n' ' ')"
  fi
  [ -z "$report" ] || echo "the sanitizers reported at the program's end: $(printf '%s' "$report" | tr '\n' ' ')"
}

# Stops what the scenario started, newest first. A program still running is
# ended as a desktop ends it (SIGTERM), and must end with 0 and a clean log.
e2e_cleanup()
{
  local status waited problem
  if [ -n "${E2E_KELTO_PID:-}" ]; then
    kill "$E2E_KELTO_PID" 2>/dev/null
    waited=0
    while kill -0 "$E2E_KELTO_PID" 2>/dev/null && [ "$waited" -lt $((E2E_TIMEOUT * 10)) ]; do
      sleep 0.1; waited=$((waited + 1))
    done
    if kill -0 "$E2E_KELTO_PID" 2>/dev/null; then
      e2e_record_failure "the program did not end on SIGTERM"
      kill -KILL "$E2E_KELTO_PID" 2>/dev/null
    fi
    wait "$E2E_KELTO_PID" 2>/dev/null; status=$?
    E2E_KELTO_PID=
    e2e_end_problems "$status" 0 | while IFS= read -r problem; do e2e_record_failure "$problem"; done
  fi
  if [ -n "${E2E_WM_PID:-}" ]; then
    kill "$E2E_WM_PID" 2>/dev/null
    wait "$E2E_WM_PID" 2>/dev/null
  fi
  if [ -n "${E2E_WM_BUS_PID:-}" ]; then
    kill "$E2E_WM_BUS_PID" 2>/dev/null || true
    wait "$E2E_WM_BUS_PID" 2>/dev/null || true
  fi
  if [ -n "${E2E_XVFB_PID:-}" ]; then
    kill "$E2E_XVFB_PID" 2>/dev/null
    wait "$E2E_XVFB_PID" 2>/dev/null
  fi
  [ -z "${E2E_WORK:-}" ] || rm -rf "$E2E_WORK"
  return 0
}

# Prints the role of window W (the window's name inside the program:
# App_Form, Main_Form, ...), or its title when it has no role; prints
# nothing when W has neither or no longer exists.
e2e_name_of()
{
  local name
  name=$("$X_PROBE" role "$1" 2>/dev/null) || name=
  [ -n "$name" ] || name=$(xdotool getwindowname "$1" 2>/dev/null) || name=
  printf '%s' "${name:+$name$'\n'}"
}

# The role of window W, or its title when it has no role (see e2e_name_of);
# fails when it has neither.
e2e_window_id() { e2e_value "name window $1" e2e_name_of "$1"; }

# The program's visible windows, one id a line; none is not a failure.
e2e_visible() { xdotool search --all --onlyvisible --pid "$E2E_KELTO_PID" --name '.' 2>/dev/null || true; }

# Prints the id of the program's visible window known as NAME (see
# e2e_window_id); prints nothing, with status 1, when none is. A window that
# goes while it is looked at is passed over.
e2e_window()
{
  local name=$1 w
  for w in $(e2e_visible); do
    if [ "$(e2e_name_of "$w")" = "$name" ]; then
      echo "$w"
      return 0
    fi
  done
  return 1
}

# Waits until the window NAME is shown and prints its id.
e2e_wait_window()
{
  local role=$1 w waited=0
  while :; do
    kill -0 "$E2E_KELTO_PID" 2>/dev/null || e2e_fail "the program ended while waiting for $role"
    w=$(e2e_window "$role") && { echo "$w"; return 0; }
    sleep 0.1; waited=$((waited + 1))
    [ "$waited" -lt $((E2E_TIMEOUT * 10)) ] || e2e_fail "window $role did not show"
  done
}

# Waits until the window NAME is no longer shown.
e2e_wait_gone()
{
  local role=$1 waited=0
  while e2e_window "$role" >/dev/null; do
    sleep 0.1; waited=$((waited + 1))
    [ "$waited" -lt $((E2E_TIMEOUT * 10)) ] || e2e_fail "window $role is still shown"
  done
}

# Begins as a user does: waits for the splash, clicks its picture, waits
# until the applicant form has taken its place, and prints the form's id.
e2e_begin()
{
  local splash
  splash=$(e2e_wait_window App_Form)
  e2e_click "$splash" 262 210
  e2e_wait_window Main_Form
  e2e_wait_gone App_Form
}

# Checks that exactly the windows NAME... of the program are shown (names
# as e2e_window_id gives them).
e2e_expect_shown()
{
  local expected shown w
  shown=$(for w in $(e2e_visible); do e2e_window_id "$w"; done | sort | xargs)
  expected=$(printf '%s\n' "$@" | sort | xargs)
  [ "$shown" = "$expected" ] || e2e_fail "shown windows: '$shown', expected '$expected'"
}

# Window geometry: sets WX WY WW WH for window id W.
e2e_geometry()
{
  local X= Y= WIDTH= HEIGHT= SCREEN= WINDOW= shell
  shell=$(e2e_value "read the geometry of window $1" xdotool getwindowgeometry --shell "$1")
  eval "$shell"
  [ -n "$X" ] && [ -n "$Y" ] && [ -n "$WIDTH" ] && [ -n "$HEIGHT" ] ||
    e2e_fail "no geometry of window $1 in: $shell"
  WX=$X; WY=$Y; WW=$WIDTH; WH=$HEIGHT
}

# Clicks at X Y inside the window, then moves the pointer out of the way.
e2e_click()
{
  xdotool mousemove --window "$1" "$2" "$3" click 1 mousemove 1023 767 ||
    e2e_fail "cannot click at $2,$3 in window $1 (xdotool failed)"
}

# Types the text into the window that has the keyboard. xdotool reads the
# text in the locale it runs in, so it is given one of UTF-8 whatever the
# machine's is (C.UTF-8, which every Debian has): without it, it would type
# nothing of "Łódź". Where it cannot type, the harness says so; the program
# is not blamed for what never reached it.
e2e_type()
{
  local err
  err=$(DISPLAY=${E2E_INPUT_DISPLAY:-$DISPLAY} LC_ALL=C.UTF-8 xdotool type --delay 15 -- "$1" 2>&1 >/dev/null) &&
    [ -z "$err" ] || e2e_fail "the harness cannot type '$1' (xdotool in the locale C.UTF-8): $err"
}

# Presses keys, for example e2e_key Tab or e2e_key ctrl+a BackSpace.
e2e_key() { DISPLAY=${E2E_INPUT_DISPLAY:-$DISPLAY} xdotool key --delay 15 "$@" || e2e_fail "cannot press $* (xdotool failed)"; }

# Holds the key KEY down for SECONDS, then lets it go, as a user leaning on
# it: the X server repeats it meanwhile, as it does a key of the keyboard.
e2e_hold()
{
  DISPLAY=${E2E_INPUT_DISPLAY:-$DISPLAY} xdotool keydown "$1" || e2e_fail "cannot hold $1 down (xdotool failed)"
  sleep "$2"
  DISPLAY=${E2E_INPUT_DISPLAY:-$DISPLAY} xdotool keyup "$1" || e2e_fail "cannot let $1 go (xdotool failed)"
}

# A checksum of what the window shows in the rectangle X Y W H.
e2e_sum() { e2e_value "read the pixels of window $1" "$X_PROBE" sum "$@"; }

# The number of colours the window shows in the rectangle X Y W H.
e2e_colours() { e2e_value "read the pixels of window $1" "$X_PROBE" colours "$@"; }

# Prints what a screen reader finds of the program's windows, or of those
# named WINDOW only (see a11y_tree.py); status 1 while the program is not on
# the accessibility bus. For scenarios run with ACCESSIBILITY.
e2e_a11y_tree() { /usr/bin/python3 "$E2E_LIB_DIR/a11y_tree.py" "$E2E_KELTO_PID" "$@"; }

# Lets the program handle what it was sent: waits for the X server to pass
# the events on and the program to draw.
e2e_settle() { sleep "${1:-0.3}"; }

# Asks the window to close, as a window manager's close command does.
e2e_close() { "$X_PROBE" close "$1" || e2e_fail "cannot ask window $1 to close"; }

# Waits for the program to end; fails unless its exit code is CODE and its
# output holds no report of the sanitizers (e2e_end_problems).
e2e_expect_exit()
{
  local code=$1 waited=0 status problems
  while kill -0 "$E2E_KELTO_PID" 2>/dev/null; do
    sleep 0.1; waited=$((waited + 1))
    [ "$waited" -lt $((E2E_TIMEOUT * 10)) ] || e2e_fail "the program did not end"
  done
  wait "$E2E_KELTO_PID" && status=0 || status=$?
  E2E_KELTO_PID=
  problems=$(e2e_end_problems "$status" "$code")
  [ -z "$problems" ] || e2e_fail "$problems"
}

# Checks that the program's folder holds nothing but the program.
e2e_expect_no_file()
{
  local extra
  extra=$(ls -A "$E2E_APP_DIR" | grep -vx kelto || true)
  [ -z "$extra" ] || e2e_fail "the program wrote: $extra"
}

# Checks that the program's folder holds the file NAME with exactly the
# bytes of the file EXPECTED.
e2e_expect_file()
{
  local name=$1 expected=$2
  [ -f "$E2E_APP_DIR/$name" ] || e2e_fail "no file $name; the folder holds: $(ls -A "$E2E_APP_DIR" | xargs)"
  cmp -s "$E2E_APP_DIR/$name" "$expected" ||
    e2e_fail "$name differs: $(od -c "$E2E_APP_DIR/$name" | head -20)"
}

# Checks as e2e_expect_file does, and that the folder holds nothing else
# beside the program.
e2e_expect_only_file()
{
  e2e_expect_file "$1" "$2"
  [ "$(ls -A "$E2E_APP_DIR" | xargs)" = "$1 kelto" ] || e2e_fail "the folder holds: $(ls -A "$E2E_APP_DIR" | xargs)"
}

# Types an applicant's entries into the applicant form, the keyboard in its
# abbreviation: each field in turn, Tab going on to the next in their order
# (past "Options"), the two lines of the memo last. ABBREVIATION and HANDLE
# are typed in place of "ab" and "Zed" when given.
#   e2e_type_applicant [ABBREVIATION [HANDLE]]
e2e_type_applicant()
{
  local text
  for text in "${1:-ab}" "${2:-Zed}" "Ann Bell" "1 Main St" Springfield il 62701 217-555-0100 217-555-0199 ann@example.net; do
    e2e_type "$text"
    e2e_key Tab
  done
  e2e_type "I write demos"
  e2e_key Return
  e2e_type "and tunes"
}

# The lines that e2e_type_applicant's entries give in the application file,
# each ending in CR LF.
e2e_applicant_lines()
{
  printf '%s\r\n' \
    "2 letter abv: AB" \
    "Handle: Zed" \
    "Name: Ann Bell" \
    "Address: 1 Main St" \
    "City: Springfield" \
    "State: IL" \
    "Zip: 62701" \
    "Voice Phone: 217-555-0100" \
    "Data Phone: 217-555-0199" \
    "Why R U Special: " \
    "I write demos" \
    "and tunes" \
    "" \
    "I-Net Address: ann@example.net"
}

# --- Under a window manager --------------------------------------------------

# Checks that the program has exactly one entry in task lists and Alt+Tab,
# under its title: of the windows the window manager manages, all but one
# are kept out of task lists (_NET_WM_STATE_SKIP_TASKBAR) and belong to
# another of them (WM_TRANSIENT_FOR); that one belongs to no other window.
e2e_expect_one_task_entry()
{
  local clients entries line id owner skip modal name ids
  clients=$("$X_PROBE" clients) || e2e_fail "cannot read the window manager's client list"
  ids=$(printf '%s\n' "$clients" | cut -d' ' -f1)
  entries=0
  while read -r id owner skip modal name; do
    [ -n "$id" ] || continue
    if [ "$skip" = 0 ]; then
      entries=$((entries + 1))
      [ "$owner" = 0 ] || e2e_fail "task-list entry $id '$name' belongs to window $owner"
      [ "$name" = "$TITLE" ] || e2e_fail "task-list entry $id is named '$name'"
    else
      printf '%s\n' "$ids" | grep -qx "$owner" ||
        e2e_fail "window $id '$name' belongs to no window of the program (WM_TRANSIENT_FOR $owner)"
    fi
  done <<<"$clients"
  [ "$entries" = 1 ] || e2e_fail "$entries task-list entries; the client list: $clients"
}

# Window W's outer frame on the screen: sets FX FY FW FH.
e2e_frame()
{
  local frame
  frame=$("$X_PROBE" frame "$1") || e2e_fail "cannot read the frame of window $1"
  read -r FX FY FW FH <<<"$frame"
}

# Checks that window W's outer frame stands in the centre of the screen,
# half the difference rounded down, within 1 pixel.
e2e_expect_frame_centred()
{
  e2e_frame "$1"
  local x=$(((E2E_SCREEN_WIDTH - FW) / 2)) y=$(((E2E_SCREEN_HEIGHT - FH) / 2))
  [ $((FX - x)) -ge -1 ] && [ $((FX - x)) -le 1 ] && [ $((FY - y)) -ge -1 ] && [ $((FY - y)) -le 1 ] ||
    e2e_fail "window $1: frame $FW x $FH at $FX,$FY, centred it stands at $x,$y"
}

# Checks that window W's caption shows its title whole: across the caption
# bar, between the window's icon on the left and its buttons on the right,
# the text stands clear of both (a title cut short fills its whole room,
# with "..." in it).
e2e_expect_caption_whole()
{
  local ink gaps
  e2e_frame "$1"
  ink=$("$X_PROBE" ink root "$FX" $((FY + 5)) "$FW" 12) || e2e_fail "cannot read the caption of window $1"
  # The runs of nothing drawn that are wider than the space between words:
  # one each side of the title, at least 8 pixels wide.
  gaps=$(printf '%s\n' "$ink" | grep -o '\.\{8,\}' | wc -l)
  [ "$gaps" -ge 2 ] || e2e_fail "the caption of window $1 is cut: $ink"
}

# Waits until the window NAME is the active one, as the window manager (or
# the compositor) names it on the root window (_NET_ACTIVE_WINDOW).
e2e_wait_active()
{
  local name=$1 w waited=0
  w=$(e2e_wait_window "$name")
  until [ "$(xdotool getactivewindow 2>/dev/null)" = "$w" ]; do
    sleep 0.1; waited=$((waited + 1))
    [ "$waited" -lt $((E2E_TIMEOUT * 10)) ] || e2e_fail "window $name is not made the active one"
  done
}

# Checks that no client holds the keyboard once the window manager has
# handed it on: the program keeps no hold of it behind.
e2e_expect_keyboard_free()
{
  local waited=0
  until [ "$(e2e_value "see whether the keyboard is held" "$X_PROBE" grabbed)" = 0 ]; do
    sleep 0.1; waited=$((waited + 1))
    [ "$waited" -lt $((E2E_TIMEOUT * 10)) ] || e2e_fail "the keyboard is still held by a client"
  done
}
