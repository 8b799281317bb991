"""What the accessibility scripts share: the running program as the
accessibility bus (AT-SPI) holds it, and the shown controls in it.

The scripts import this module beside them; each sets
sys.dont_write_bytecode first, so that running a test leaves no compiled
copy in the source tree.
"""

import pyatspi


def shown(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def find_program(pid):
    """The program with process id PID on the bus, or None; and what the
    registry holds, one entry a program, for a message that tells a program
    that never registered from one found under another pid."""
    desktop = pyatspi.Registry.getDesktop(0)
    program = None
    seen = []
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is None:
            seen.append("(gone)")
            continue
        app_pid = app.get_process_id()
        seen.append(f'"{app.name}" pid {app_pid}')
        if app_pid == pid and program is None:
            program = app
    return program, seen


def shown_windows(program):
    for i in range(program.childCount):
        window = program.getChildAtIndex(i)
        if window is not None and shown(window):
            yield window


def find_shown(node, matches):
    """The first control, NODE itself or a shown one below it (depth first),
    for which MATCHES is true; None where there is none."""
    if matches(node):
        return node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None and shown(child):
            found = find_shown(child, matches)
            if found is not None:
                return found
    return None
