"""Finds a window's picture on a picture of the screen:
find_picture.py SCREEN PICTURE...

All are binary PPM files (P6, 8 bits a channel), as x_probe shot and
look_reference write them. Prints "N X Y" for the first PICTURE (N counted
from 1) that stands whole, pixel for pixel, somewhere on SCREEN, its top
left corner at X, Y; prints nothing and ends with status 1 when none does.
"""

import sys


def read(path):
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
    pixels = data[at + 1:]
    if len(pixels) != width * height * 3:
        raise SystemExit(f"{path}: {len(pixels)} bytes of pixels for {width} x {height}")
    return width, height, pixels


def where(screen, picture):
    sw, sh, spixels = screen
    pw, ph, ppixels = picture
    if pw > sw or ph > sh:
        return None
    rows = [ppixels[y * pw * 3:(y + 1) * pw * 3] for y in range(ph)]
    for top in range(sh - ph + 1):
        line = spixels[top * sw * 3:(top + 1) * sw * 3]
        start = line.find(rows[0])
        while start >= 0:
            if start % 3 == 0:
                left = start // 3
                if all(spixels[((top + y) * sw + left) * 3:((top + y) * sw + left + pw) * 3] == rows[y]
                       for y in range(1, ph)):
                    return left, top
            start = line.find(rows[0], start + 1)
    return None


def main():
    if len(sys.argv) < 3:
        raise SystemExit("usage: find_picture.py SCREEN PICTURE...")
    screen = read(sys.argv[1])
    for n, path in enumerate(sys.argv[2:], start=1):
        found = where(screen, read(path))
        if found:
            print(n, *found)
            return 0
    return 1


if __name__ == "__main__":
    sys.exit(main())
