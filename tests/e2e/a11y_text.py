"""Asks a running program's text control what a screen reader asks of its
text: a11y_text.py PID NAME OFFSET...

Finds the text control named NAME in the program's shown windows on the
accessibility bus (AT-SPI) and prints, for each OFFSET ("end" for the
number of its characters), the piece at the offset for each kind of
boundary, one line each: the kind, the offset, the piece's start and end,
and the piece in quotes. Exits 1 while no such control is shown.
"""

import sys

sys.dont_write_bytecode = True

import pyatspi  # noqa: E402
from a11y_program import find_program, find_shown  # noqa: E402

KINDS = [
    ("CHAR", pyatspi.TEXT_BOUNDARY_CHAR),
    ("WORD_START", pyatspi.TEXT_BOUNDARY_WORD_START),
    ("WORD_END", pyatspi.TEXT_BOUNDARY_WORD_END),
    ("SENTENCE_START", pyatspi.TEXT_BOUNDARY_SENTENCE_START),
    ("SENTENCE_END", pyatspi.TEXT_BOUNDARY_SENTENCE_END),
    ("LINE_START", pyatspi.TEXT_BOUNDARY_LINE_START),
    ("LINE_END", pyatspi.TEXT_BOUNDARY_LINE_END),
]


def main():
    pid, name, offsets = int(sys.argv[1]), sys.argv[2], sys.argv[3:]
    program, _ = find_program(pid)
    field = None
    if program is not None:
        field = find_shown(
            program, lambda node: node.getRole() == pyatspi.ROLE_TEXT and node.name == name)
    if field is None:
        print(f"no text control {name!r} shown by pid {pid}", file=sys.stderr)
        return 1
    text = field.queryText()
    for offset in offsets:
        at = text.characterCount if offset == "end" else int(offset)
        for kind, boundary in KINDS:
            piece, start, end = text.getTextAtOffset(at, boundary)
            print(f"{kind} {offset}: {start} {end} {piece!r}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
