# The windows on a desktop whose colours are dark: the program runs with GTK's
# platform theme and its dark Adwaita, as a GNOME desktop sets them. The
# dialogs keep the program's own light colours: the Options dialog's face,
# the insides of its unticked boxes and of its edits, the Save dialog's face
# and the notice's.

# Whether the pixel X Y of the picture FILE (as x_probe shot writes it) is
# light: its relative luminance above 0.3, where black text on it has a
# contrast of 7:1 and more. Says which colour it is where it is not.
light()
{
  /usr/bin/python3 - "$@" <<'PY' || e2e_fail "pixel $2,$3 of $(basename "$1") is dark"
import sys

path, x, y = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
with open(path, "rb") as f:
    data = f.read()
fields, at = [], 0
while len(fields) < 4:
    while data[at:at + 1].isspace():
        at += 1
    start = at
    while not data[at:at + 1].isspace():
        at += 1
    fields.append(data[start:at])
width, height = int(fields[1]), int(fields[2])
pixels = data[at + 1:]
r, g, b = pixels[(y * width + x) * 3:(y * width + x) * 3 + 3]

def channel(v):
    c = v / 255
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4

luminance = 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b)
if luminance <= 0.3:
    print(f"#{r:02x}{g:02x}{b:02x} at {x},{y}", file=sys.stderr)
    sys.exit(1)
PY
}

shot() # WINDOW NAME
{
  "$X_PROBE" shot "$1" "$E2E_WORK/$2.ppm" || e2e_fail "cannot take a picture of $2"
  echo "$E2E_WORK/$2.ppm"
}

e2e_begin >/dev/null
e2e_settle
e2e_type "ab"

e2e_key alt+o
options=$(e2e_wait_window Options_Form)
e2e_settle
art=$(shot "$options" art)
light "$art" 293 100    # the face, right of the page's group box
light "$art" 340 150    # the face under OK
light "$art" 39 56      # inside the box of "ASCII", unticked
light "$art" 39 120     # inside the box of "SVGA Direct/True Color"

# From OK to the tab strip and on to "Distro".
e2e_key Tab Right Right Right Right
e2e_settle
distro=$(shot "$options" distro)
light "$distro" 274 47  # inside "bbs name", right of any text
light "$distro" 274 133 # inside "bbs theme"
e2e_key Tab
e2e_settle
e2e_type "Kelto"
light "$(shot "$options" typed)" 274 47

e2e_key shift+Tab shift+Tab
e2e_key Return
e2e_wait_gone Options_Form

e2e_key ctrl+q
save=$(e2e_wait_window Save_Form)
e2e_settle
light "$(shot "$save" save)" 10 60
e2e_key alt+s
notice=$(e2e_wait_window Info_Form)
e2e_settle
light "$(shot "$notice" notice)" 10 70
e2e_key Return
e2e_wait_gone Info_Form
