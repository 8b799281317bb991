# The program started where the user's system is unusual, each time with
# standard input, output and error alone open and no locale asked for:
# - with no locale set (LANG and every LC_ variable unset) it starts and
#   says nothing at all on standard error;
# - with standard error a pipe that nobody reads, and Qt warning of a
#   runtime folder that others may read, it still starts (no SIGPIPE) and
#   ends with status 0;
# - under every limit on file descriptors from 4 up, it either says in one
#   line that too few are free and ends with status 1, or starts whole and
#   says nothing; the first limit it starts at, and every limit above it,
#   it starts at.

# The run the harness started goes first.
e2e_wait_window App_Form >/dev/null
kill -TERM "$E2E_KELTO_PID"
e2e_expect_exit 0

# Starts the program in the background as a desktop does, COMMAND... (a
# wrapper that ends by running the program) before it, with the runtime
# folder RUNTIME; what it writes goes to $E2E_WORK/kelto.log.
#   start_kelto RUNTIME COMMAND...
start_kelto()
{
  local runtime=$1
  shift
  [ -z "${E2E_KELTO_PID:-}" ] || e2e_fail "a program was started while the last one runs"
  (cd "$E2E_APP_DIR" && e2e_close_inherited &&
     exec env -u QT_QPA_PLATFORM -u DBUS_SESSION_BUS_ADDRESS -u LANG -u LANGUAGE -u LC_ALL -u LC_CTYPE \
       -u LC_NUMERIC -u LC_TIME -u LC_COLLATE -u LC_MONETARY -u LC_MESSAGES -u LC_PAPER -u LC_NAME \
       -u LC_ADDRESS -u LC_TELEPHONE -u LC_MEASUREMENT -u LC_IDENTIFICATION \
       WAYLAND_DISPLAY=kelto-test-no-wayland XDG_RUNTIME_DIR="$runtime" "$@" ./kelto >"$E2E_WORK/kelto.log" 2>&1) &
  E2E_KELTO_PID=$!
}

# Waits until the program shows its splash (OUTCOME "started") or ends
# (OUTCOME "ended STATUS", and the program is forgotten). Not to be run in
# a subshell, which cannot wait for the program.
started_or_ended()
{
  local waited=0 status
  while :; do
    if ! kill -0 "$E2E_KELTO_PID" 2>/dev/null; then
      wait "$E2E_KELTO_PID" && status=0 || status=$?
      E2E_KELTO_PID=
      OUTCOME="ended $status"
      return 0
    fi
    if e2e_window App_Form >/dev/null; then
      OUTCOME=started
      return 0
    fi
    sleep 0.1; waited=$((waited + 1))
    [ "$waited" -lt $((E2E_TIMEOUT * 10)) ] || e2e_fail "the program neither showed its splash nor ended"
  done
}

# The splash is up: a signal ends the program with status 0.
end_started()
{
  e2e_settle
  kill -TERM "$E2E_KELTO_PID"
  e2e_expect_exit 0
}

runtime="$E2E_WORK/runtime"

# No locale at all: not a word on standard error.
start_kelto "$runtime"
started_or_ended
[ "$OUTCOME" = started ] || e2e_fail "without a locale the program did not start: $(head -c 2000 "$E2E_WORK/kelto.log")"
end_started
[ ! -s "$E2E_WORK/kelto.log" ] || e2e_fail "without a locale the program said: $(head -c 2000 "$E2E_WORK/kelto.log")"

# Standard error a pipe whose reading end is closed, and a runtime folder
# that Qt warns of while it starts.
open_runtime="$E2E_WORK/open-runtime"
mkdir -p -m 755 "$open_runtime"
# (Python starts with SIGPIPE ignored, which the program would inherit.)
start_kelto "$open_runtime" python3 -c '
import os, signal, sys
signal.signal(signal.SIGPIPE, signal.SIG_DFL)
reading, writing = os.pipe()
os.close(reading)
os.dup2(writing, 2)
os.close(writing)
os.execv(sys.argv[1], sys.argv[1:])'
started_or_ended
[ "$OUTCOME" = started ] || e2e_fail "with standard error a pipe nobody reads the program $OUTCOME"
end_started

# Every limit on descriptors from 4 up, until three in a row have started.
first_start=
starts=0
limit=4
while [ "$starts" -lt 3 ]; do
  [ "$limit" -le 64 ] || e2e_fail "the program did not start under any limit up to 64"
  start_kelto "$runtime" prlimit "--nofile=$limit"
  started_or_ended
  said=$(head -c 2000 "$E2E_WORK/kelto.log")
  if [ "$OUTCOME" = started ]; then
    end_started
    [ -z "$said" ] || e2e_fail "under the limit $limit the program started and said: $said"
    first_start=${first_start:-$limit}
    starts=$((starts + 1))
  else
    [ -z "$first_start" ] || e2e_fail "the program started under the limit $first_start but not under $limit: $OUTCOME, $said"
    [ "$OUTCOME" = "ended 1" ] || e2e_fail "under the limit $limit the program $OUTCOME: $said"
    printf '%s\n' "$said" |
      grep -qxE "kelto: too few file descriptors are free to start: [0-9]+ of the [0-9]+ needed \(the limit is $limit\)" ||
      e2e_fail "under the limit $limit the program said: $said"
    [ "$(wc -l <"$E2E_WORK/kelto.log")" = 1 ] || e2e_fail "under the limit $limit the program said more than a line: $said"
  fi
  limit=$((limit + 1))
done
e2e_log "the program starts from the limit $first_start on"
