#!/usr/bin/env bash
# Runs one end-to-end scenario against the real program on a private X
# server: run.sh KELTO X_PROBE SCENARIO [ARTIFACTS]
# With E2E_WM=openbox in the environment the scenario runs under that window
# manager, as on a desktop; without it on the bare X server.
#
# A scenario is a small bash script in scenarios/ that uses the helpers of
# lib.sh; the X server and the program are started for it (the program from a
# copy in a folder of its own) and stopped after it, whatever happens.
#
# The scenario passes, with "ok" and status 0, only if it ran to its end and
# no e2e_fail was called anywhere in it: in the scenario itself, or inside a
# command substitution, a pipeline or a subshell, whose own exit would end
# no more than that. Every failure is listed at the end.
set -uo pipefail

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
  local status=$? name failures
  name=$(basename "$SCENARIO")
  trap - EXIT USR1
  e2e_cleanup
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
trap e2e_finish EXIT
# e2e_fail in a subshell sends this: the scenario stops here.
trap 'exit 1' USR1

e2e_start_x
[ -z "$E2E_WM" ] || e2e_start_wm
e2e_start_kelto
# shellcheck disable=SC1090
. "$SCENARIO"
E2E_FINISHED=1
