# Every window looks as it must: the splash, the applicant form (with its
# caret shown and hidden), the Options dialog, the Save dialog and the
# fill-in notice, each as it first comes up, and the form again with every
# field filled, part of the memo selected, then the Internet address. Each
# is compared, pixel for pixel, with the pictures that look_reference draws
# in the same run from the window's description in looks/NAME.look: the
# places, sizes, captions, colours, fonts and pictures written out there,
# and plain Qt widgets of the same kinds for what Qt's style draws. A
# failure names each window that differs and keeps the pictures of it.

looks=$(dirname "$SCENARIO")/../looks
differ=

# The references are drawn on an X server of their own, of the same kind as
# the program's, and read back from it: the pixels go the same way as the
# program's (the server's blending of a half-transparent glyph included).
# That server ends by itself when the drawing is done and its one client
# leaves.
reference_display=$(mktemp -d)
Xvfb -displayfd 3 -terminate -screen 0 1024x768x24 -nolisten tcp 3>"$reference_display/number" \
  >"$E2E_WORK/reference-xvfb.log" 2>&1 &
reference_xvfb=$!
for _ in $(seq $((E2E_TIMEOUT * 10))); do
  [ -s "$reference_display/number" ] && break
  sleep 0.1
done
[ -s "$reference_display/number" ] || e2e_fail "the X server for the references did not start"
references=$(DISPLAY=":$(head -n1 "$reference_display/number")" QT_QPA_PLATFORM=xcb \
             XDG_RUNTIME_DIR="$E2E_WORK/runtime" "$E2E_LOOK_REFERENCE" "$E2E_PICTURES" "$E2E_WORK" "$looks"/*.look) ||
  e2e_fail "look_reference could not draw the references"
kill "$reference_xvfb" 2>/dev/null || true
wait "$reference_xvfb" 2>/dev/null || true
rm -rf "$reference_display"
[ -n "$references" ] || e2e_fail "look_reference drew nothing"

# Compares what the window shows over a second and a half (the caret
# blinks in a second) with the reference pictures of NAME: the same
# pictures, no more and no fewer.
look() { # NAME WINDOW
  local name=$1 window=$2 expected seen= sum i
  expected=$(printf '%s\n' "$references" | awk -v name="$name" '$1 == name { print $2 }' | sort | xargs)
  [ -n "$expected" ] || e2e_fail "no reference drawn of $name"
  e2e_geometry "$window"
  for i in $(seq 15); do
    sum=$(e2e_sum "$window" 0 0 "$WW" "$WH")
    case " $seen " in
      *" $sum "*) ;;
      *) seen="$seen $sum"
         "$X_PROBE" shot "$window" "$E2E_WORK/$name-seen-$sum.ppm" ||
           e2e_fail "cannot take a picture of window $window" ;;
    esac
    sleep 0.1
  done
  seen=$(printf '%s\n' $seen | sort | xargs)
  if [ "$expected" != "$seen" ]; then
    differ="$differ $name"
    mkdir -p "${E2E_ARTIFACTS:-$E2E_WORK}"
    cp "$E2E_WORK/$name"-*.ppm "${E2E_ARTIFACTS:-$E2E_WORK}/" 2>/dev/null || true
    echo "$name: seen $seen, must be $expected" >&2
  fi
}

splash=$(e2e_wait_window App_Form)
e2e_settle
look App_Form "$splash"

e2e_click "$splash" 100 100
form=$(e2e_wait_window Main_Form)
e2e_wait_gone App_Form
e2e_settle
look Main_Form "$form"

e2e_key alt+o
options=$(e2e_wait_window Options_Form)
e2e_settle
look Options_Form "$options"
e2e_key Return
e2e_wait_gone Options_Form

e2e_key ctrl+q
save=$(e2e_wait_window Save_Form)
e2e_settle
look Save_Form "$save"

e2e_key alt+s
notice=$(e2e_wait_window Info_Form)
e2e_settle
look Info_Form "$notice"

# Back on the form, every field filled, part of the memo selected.
e2e_key Return
e2e_wait_gone Info_Form
e2e_settle
e2e_type_applicant
e2e_key shift+Home
e2e_settle
look Main_Form_filled "$form"
# Back to the Internet address, which selects its text when reached so.
e2e_key shift+Tab
e2e_settle
look Main_Form_address "$form"

[ -z "$differ" ] ||
  e2e_fail "these windows do not look as they should:$differ (the pictures seen and drawn: ${E2E_ARTIFACTS:-$E2E_WORK})"
