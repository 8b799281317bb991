#!/usr/bin/env bash
# Runs COMMAND... on a session bus of its own: session_bus.sh COMMAND...
#
# The accessibility bus that the session starts keeps its socket in the
# runtime folder. Each run gets a fresh one, so that runs side by side, or
# the user's own desktop, never share or replace each other's socket.
# E2E_SESSION_BUS tells the harness that the bus is the run's own.
#
# As a desktop session does, the accessibility bus and its registry are up
# before any program starts: otherwise the window manager, the program and
# the screen reader's look each start them on their own first call, and a
# program whose registration meets them half started is never listed.
set -u
if [ "${1:-}" = --inside ]; then
  shift
  if ! timeout 60 /usr/bin/python3 -c 'import pyatspi; pyatspi.Registry.getDesktop(0).childCount' \
       >"$XDG_RUNTIME_DIR/a11y-start.log" 2>&1; then
    echo "session_bus.sh: the accessibility bus and its registry did not start: $(cat "$XDG_RUNTIME_DIR/a11y-start.log")" >&2
    exit 1
  fi
  exec "$@"
fi
runtime=$(mktemp -d)
XDG_RUNTIME_DIR=$runtime E2E_SESSION_BUS=1 dbus-run-session -- "$0" --inside "$@"
status=$?
rm -rf "$runtime"
exit $status
