"""Presses a control of a running program as a screen reader does, through
its action on the accessibility bus (AT-SPI): a11y_press.py PID NAME

Finds the shown control named NAME in the program's windows and does its
press action (Qt names it "Press"). Exits 1 while no such control is shown, 2 when it has no
such action.
"""

import sys

import pyatspi


def find(node, name):
    if node.name == name and node.getRole() != pyatspi.ROLE_FRAME:
        return node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None and child.getState().contains(pyatspi.STATE_SHOWING):
            found = find(child, name)
            if found is not None:
                return found
    return None


def main():
    pid, name = int(sys.argv[1]), sys.argv[2]
    desktop = pyatspi.Registry.getDesktop(0)
    control = None
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.get_process_id() == pid:
            for j in range(app.childCount):
                window = app.getChildAtIndex(j)
                if window is not None and window.getState().contains(pyatspi.STATE_SHOWING):
                    control = control or find(window, name)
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
