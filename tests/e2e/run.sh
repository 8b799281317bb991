#!/usr/bin/env bash
# Runs one end-to-end scenario against the real program on a private X
# server: run.sh KELTO X_PROBE SCENARIO [ARTIFACTS]
# With E2E_WM=openbox in the environment the scenario runs under that window
# manager, as on a desktop; without it on the bare X server.
#
# A scenario is a small bash script in scenarios/ that uses the helpers of
# lib.sh; the X server and the program are started for it (the program from a
# copy in a folder of its own) and stopped after it, whatever happens.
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
trap e2e_cleanup EXIT
[ -n "$E2E_ARTIFACTS" ] && rm -rf "$E2E_ARTIFACTS"

e2e_start_x
[ -z "$E2E_WM" ] || e2e_start_wm
e2e_start_kelto
# shellcheck disable=SC1090
. "$SCENARIO"
e2e_log "$(basename "$SCENARIO"): ok"
