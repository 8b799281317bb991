#!/usr/bin/env bash
# Runs one end-to-end scenario against the real program on a private X
# server: run.sh KELTO X_PROBE SCENARIO [ARTIFACTS]
# With E2E_WM=openbox in the environment the scenario runs under that window
# manager, as on a desktop; without it on the bare X server. With
# E2E_WAYLAND=weston the program runs on Wayland alone, under weston on that
# X server (lib.sh's e2e_start_weston).
#
# A scenario is a small bash script in scenarios/ that uses the helpers of
# lib.sh; the X server and the program are started for it (the program from a
# copy in a folder of its own) and stopped after it, whatever happens.
#
# The scenario passes, with "ok" and status 0, only if it ran to its end,
# no step of it failed and the program ended well. A step fails where it
# happens: e2e_fail, a command whose failure nothing checks (the ERR trap),
# or an error of bash's own such as an unset variable (e2e_watch_errors), in
# the scenario itself or inside a command substitution, a pipeline or a
# subshell, whose own exit would end no more than that. The cleanup then
# checks how each program ended (lib.sh's e2e_cleanup). Every failure is
# listed at the end, the first one first.
set -Eeuo pipefail
shopt -s inherit_errexit

KELTO=$(realpath "$1")
X_PROBE=$(realpath "$2")
SCENARIO=$3
E2E_ARTIFACTS=${4:-}
E2E_WM=${E2E_WM:-}
export KELTO X_PROBE E2E_ARTIFACTS E2E_WM

here=$(dirname "$(realpath "$0")")
# shellcheck source=lib.sh
. "$here/lib.sh"

E2E_WORK=$(mktemp -d)
E2E_FAILED=$(mktemp)
E2E_MAIN_PID=$$
E2E_FINISHED=
[ -n "$E2E_ARTIFACTS" ] && rm -rf "$E2E_ARTIFACTS"

# Runs once, whatever ends the run: says how it went and sets the status.
e2e_finish()
{
  local status=$? name failures waited=0
  # A subshell's late signal that the scenario stops changes nothing now.
  trap '' USR1
  trap - EXIT ERR
  set +e
  name=$(basename "$SCENARIO")
  e2e_cleanup
  # The error output back, and the last of it read.
  exec 2>&9
  while kill -0 "$E2E_WATCHER_PID" 2>/dev/null && [ "$waited" -lt 50 ]; do
    sleep 0.1; waited=$((waited + 1))
  done
  failures=$(cat "$E2E_FAILED" 2>/dev/null)
  rm -f "$E2E_FAILED"
  if [ -n "$failures" ]; then
    echo "$name: FAILED:" >&2
    printf '%s\n' "$failures" | sed 's/^/  /' >&2
    exit 1
  fi
  if [ -z "$E2E_FINISHED" ] || [ "$status" != 0 ]; then
    echo "$name: FAILED: it stopped before its end, status $status" >&2
    exit 1
  fi
  e2e_log "$name: ok"
  exit 0
}
exec 9>&2 2> >(e2e_watch_errors)
E2E_WATCHER_PID=$!
trap e2e_finish EXIT
# e2e_fail in a subshell sends this: the scenario stops here.
trap 'exit 1' USR1
# A step that fails where nothing checks it; inherited by functions and
# subshells (set -E), so that it fails the scenario wherever it happens.
trap 'e2e_command_failed $? "$LINENO" "${BASH_SOURCE[0]:-run.sh}" "$BASH_COMMAND"' ERR

e2e_start_x
if [ -n "${E2E_WAYLAND:-}" ]; then
  e2e_start_weston
elif [ -n "$E2E_WM" ]; then
  e2e_start_wm
fi
e2e_start_kelto
# shellcheck disable=SC1090
. "$SCENARIO"
E2E_FINISHED=1
