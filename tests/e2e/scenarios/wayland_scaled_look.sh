# On Wayland alone (weston), on a screen scaled twice (QT_SCALE_FACTOR=2):
# the applicant form as it first comes up looks as it must, every control
# drawn once, in its place. Pictures of weston's screen, taken over a second
# and a half (the caret blinks in a second), must each hold one of the
# pictures that look_reference draws, at the same scale, from looks/Main_Form.look
# (the caret shown or hidden), pixel for pixel. The form is found by its
# picture wherever weston has put it; the pointer is kept away from it.

looks=$(dirname "$SCENARIO")/../looks
references=$(QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR="$QT_SCALE_FACTOR" XDG_RUNTIME_DIR="$E2E_WORK/runtime" \
             "$E2E_LOOK_REFERENCE" "$E2E_PICTURES" "$E2E_WORK" "$looks/Main_Form.look") ||
  e2e_fail "look_reference could not draw the references"
[ -n "$references" ] || e2e_fail "look_reference drew nothing"

# Waits until a screen reader finds the line LINE in the program's windows;
# WHAT names it in the failure.
wait_line()
{
  local line=$1 what=$2 waited=0
  until e2e_a11y_tree 2>/dev/null | grep -qxF -- "$line"; do
    kill -0 "$E2E_KELTO_PID" 2>/dev/null || e2e_fail "the program ended while waiting for $what"
    sleep 0.2; waited=$((waited + 2))
    [ "$waited" -lt $((E2E_TIMEOUT * 10)) ] || e2e_fail "$what did not come: $(e2e_a11y_tree 2>&1)"
  done
}

wait_line '  image "Splash picture" "KELTO Application Generator, click to begin. Return or Space begins as well." [focused]' \
  "the splash"
e2e_key Return
wait_line '  text "Two Letter Abv" "At most 2 characters, capital letters only." [focused]' "the applicant form"
DISPLAY=$E2E_INPUT_DISPLAY xdotool mousemove $((E2E_SCREEN_WIDTH - 1)) $((E2E_SCREEN_HEIGHT - 1)) ||
  e2e_fail "cannot move the pointer away"
e2e_settle 0.5

for i in $(seq 15); do
  "$X_PROBE" shot "$E2E_WESTON_OUTPUT" "$E2E_WORK/screen.ppm" || e2e_fail "cannot take a picture of weston's screen"
  if ! /usr/bin/python3 "$E2E_LIB_DIR/find_picture.py" "$E2E_WORK/screen.ppm" "$E2E_WORK"/Main_Form-reference-*.ppm \
       >/dev/null; then
    mkdir -p "${E2E_ARTIFACTS:-$E2E_WORK}"
    cp "$E2E_WORK/screen.ppm" "${E2E_ARTIFACTS:-$E2E_WORK}/screen-seen.ppm"
    cp "$E2E_WORK"/Main_Form-reference-*.ppm "${E2E_ARTIFACTS:-$E2E_WORK}/"
    e2e_fail "the applicant form on weston's screen (picture $i) is none of its references (the pictures: ${E2E_ARTIFACTS:-$E2E_WORK})"
  fi
  sleep 0.1
done
