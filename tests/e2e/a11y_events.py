"""Prints the events of a running program that a screen reader receives on
the accessibility bus (AT-SPI), for a while:
a11y_events.py PID SECONDS EVENT...

Listens for each EVENT (such as "object:state-changed:visible"), prints
"listening" once it does, then one line for each event from the program, in
the order they come: the event's type, its first detail, the role of the
control it comes from (by pyatspi's own table of names) and its name in
quotes, and where the event carries a text, that text in quotes too. Before
it listens it reads the state of every window of the program, as a screen
reader that was started earlier did, so that the bus's cache holds what
they said then; once the time is up it prints, for each of those windows, "state", the
window, and whether the cache has it "showing" or "not showing", "visible"
or "not visible". Ends after SECONDS.
"""

import signal
import sys

sys.dont_write_bytecode = True

import pyatspi  # noqa: E402
from a11y_program import find_program  # noqa: E402
from gi.repository import GLib  # noqa: E402
from pyatspi.role import ROLE_NAMES  # noqa: E402


def describe(node):
    role = ROLE_NAMES.get(node.getRole(), f"role {int(node.getRole())}")
    return f'{role} "{node.name}"'


def main():
    pid, seconds, kinds = int(sys.argv[1]), float(sys.argv[2]), sys.argv[3:]
    program, seen = find_program(pid)
    if program is None:
        print(f"no program with pid {pid} on the accessibility bus; it holds: "
              + (", ".join(seen) or "no program"), file=sys.stderr)
        return 1
    windows = [program.getChildAtIndex(i) for i in range(program.childCount)]
    windows = [w for w in windows if w is not None]

    def heard(event):
        source = event.source
        try:
            if source.get_process_id() != pid:
                return
            line = f"{event.type} {event.detail1} {describe(source)}"
            if isinstance(event.any_data, str):
                line += f' "{event.any_data}"'
            print(line, flush=True)
        except Exception:  # the control went away meanwhile
            return

    def listen():
        # Read inside the loop, where the bus keeps what it reads and then
        # updates it from the events alone, as a screen reader's does.
        for window in windows:
            window.getState()
        for kind in kinds:
            pyatspi.Registry.registerEventListener(heard, kind)
        print("listening", flush=True)
        return False

    def finish():
        for window in windows:
            try:
                states = window.getState()
                said = [("showing" if states.contains(pyatspi.STATE_SHOWING) else "not showing"),
                        ("visible" if states.contains(pyatspi.STATE_VISIBLE) else "not visible")]
                print(f"state {describe(window)} {' '.join(said)}", flush=True)
            except Exception as error:  # noqa: BLE001 - said, and the rest still read
                print(f"state unreadable: {error}", flush=True)
        pyatspi.Registry.stop()
        return False

    GLib.idle_add(listen)
    GLib.timeout_add(int(seconds * 1000), finish)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR1, finish)
    pyatspi.Registry.start()
    return 0


if __name__ == "__main__":
    sys.exit(main())
