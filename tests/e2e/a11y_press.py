"""Presses a control of a running program as a screen reader does, through
its action on the accessibility bus (AT-SPI): a11y_press.py PID NAME

Finds the shown control named NAME in the program's windows and does its
press action (Qt names it "Press"). Exits 1 while no such control is shown, 2 when it has no
such action.
"""

import sys

sys.dont_write_bytecode = True

import pyatspi  # noqa: E402
from a11y_program import find_program, find_shown, shown_windows  # noqa: E402


def main():
    pid, name = int(sys.argv[1]), sys.argv[2]
    program, _ = find_program(pid)
    windows = shown_windows(program) if program is not None else []
    # A window's own title is not a control to press.
    named = lambda node: node.name == name and node.getRole() != pyatspi.ROLE_FRAME  # noqa: E731
    control = next((c for c in (find_shown(w, named) for w in windows) if c is not None), None)
    if control is None:
        print(f"no control {name!r} shown by pid {pid}", file=sys.stderr)
        return 1
    action = control.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    for i, action_name in enumerate(names):
        if action_name.lower() == "press":
            action.doAction(i)
            return 0
    print(f"{name!r} has no press action, only {names}", file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
