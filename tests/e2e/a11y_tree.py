"""Prints what a screen reader finds of a running program: a11y_tree.py PID [WINDOW]

Reads the program's accessible tree from the accessibility bus (AT-SPI) and
prints every window that is shown, or only the windows named WINDOW, with the
controls in them that are shown: one line each, indented by depth, the role,
the name in quotes, the description in quotes where there is one,
"[selected]" where the control is selected (a page tab), and "[focused]"
where the control has the keyboard; a text control's own parts are left
out. Exits 1 while the program is not (yet) on the bus.
"""

import sys

sys.dont_write_bytecode = True

import pyatspi  # noqa: E402
from a11y_program import find_program, shown, shown_windows  # noqa: E402
from pyatspi.role import ROLE_NAMES  # noqa: E402


# The role by pyatspi's own table of names, which stays as it is: the name
# that the accessibility library gives (getRoleName) changes between its
# releases ("push button" became "button") for the very same role.
def role_name(node):
    role = node.getRole()
    return ROLE_NAMES.get(role, f"role {int(role)}")


def line(node, depth):
    text = f'{"  " * depth}{role_name(node)} "{node.name}"'
    if node.description:
        text += f' "{node.description}"'
    if node.getState().contains(pyatspi.STATE_SELECTED):
        text += " [selected]"
    if node.getState().contains(pyatspi.STATE_FOCUSED):
        text += " [focused]"
    return text


def walk(node, depth, out):
    out.append(line(node, depth))
    # A text control is read as a whole; what Qt shows below it (the memo's
    # viewport) is of no use to a screen reader.
    if node.getRole() == pyatspi.ROLE_TEXT:
        return
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None and shown(child):
            walk(child, depth + 1, out)


def main():
    pid = int(sys.argv[1])
    wanted = sys.argv[2] if len(sys.argv) > 2 else None
    program, seen = find_program(pid)
    if program is None:
        print(f"no program with pid {pid} on the accessibility bus; it holds: "
              + (", ".join(seen) or "no program"), file=sys.stderr)
        return 1
    out = []
    for window in shown_windows(program):
        if wanted in (None, window.name):
            walk(window, 0, out)
    print("\n".join(out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
