"""Prints each control of a running program that the accessibility bus
(AT-SPI) says has taken the focus, for a while: a11y_focus.py PID SECONDS

Listens for the focus events a screen reader follows, prints "listening"
once it does, then one line for each control that gains the focus, in the
order the events come: the role (by pyatspi's own table of names) and the
name in quotes. Ends after SECONDS.
"""

import sys

import pyatspi
from gi.repository import GLib
from pyatspi.role import ROLE_NAMES


def main():
    pid, seconds = int(sys.argv[1]), float(sys.argv[2])

    def focused(event):
        if not event.type.startswith("object:state-changed:focused") or event.detail1 != 1:
            return
        source = event.source
        try:
            if source.get_process_id() != pid:
                return
            role = ROLE_NAMES.get(source.getRole(), f"role {int(source.getRole())}")
            print(f'{role} "{source.name}"', flush=True)
        except Exception:  # the control went away meanwhile
            return

    pyatspi.Registry.registerEventListener(focused, "object:state-changed:focused")
    GLib.timeout_add(int(seconds * 1000), pyatspi.Registry.stop)
    GLib.idle_add(lambda: print("listening", flush=True) and False)
    pyatspi.Registry.start()
    return 0


if __name__ == "__main__":
    sys.exit(main())
