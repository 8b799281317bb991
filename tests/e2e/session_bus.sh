#!/usr/bin/env bash
# Runs COMMAND... on a session bus of its own: session_bus.sh COMMAND...
#
# The accessibility bus that the session starts keeps its socket in the
# runtime folder. Each run gets a fresh one, so that runs side by side, or
# the user's own desktop, never share or replace each other's socket.
set -u
runtime=$(mktemp -d)
XDG_RUNTIME_DIR=$runtime dbus-run-session -- "$@"
status=$?
rm -rf "$runtime"
exit $status
