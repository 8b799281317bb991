#!/usr/bin/env bash
# Runs COMMAND... on a session bus of its own: session_bus.sh COMMAND...
#
# The accessibility bus that the session starts keeps its socket in the
# runtime folder. Each run gets a fresh one, so that runs side by side, or
# the user's own desktop, never share or replace each other's socket.
# E2E_SESSION_BUS tells the harness that the bus is the run's own.
set -u
runtime=$(mktemp -d)
XDG_RUNTIME_DIR=$runtime E2E_SESSION_BUS=1 dbus-run-session -- "$@"
status=$?
rm -rf "$runtime"
exit $status
