"""Compares two pictures of the screen: screen_change.py BEFORE AFTER

Both are binary PPM files (P6, 8 bits a channel) of the same size, as
x_probe shot writes them. Prints two numbers: how many pixels differ, and
how many more pixels of a stop sign's red (red at least 180, green and blue
at most 80) AFTER has than BEFORE.
"""

import sys


def pixels(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = []
    at = 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at)
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    if fields[0] != b"P6" or fields[3] != b"255":
        raise SystemExit(f"{path}: not an 8-bit P6 picture")
    width, height = int(fields[1]), int(fields[2])
    body = data[at + 1:at + 1 + width * height * 3]
    return width, height, body


def red(body):
    return sum(1 for i in range(0, len(body), 3)
               if body[i] >= 180 and body[i + 1] <= 80 and body[i + 2] <= 80)


def main():
    w1, h1, before = pixels(sys.argv[1])
    w2, h2, after = pixels(sys.argv[2])
    if (w1, h1) != (w2, h2):
        raise SystemExit(f"the pictures differ in size: {w1}x{h1} and {w2}x{h2}")
    changed = sum(1 for i in range(0, len(after), 3) if after[i:i + 3] != before[i:i + 3])
    print(changed, red(after) - red(before))
    return 0


if __name__ == "__main__":
    sys.exit(main())
