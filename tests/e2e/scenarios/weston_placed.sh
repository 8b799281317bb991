# Under weston, the program on its XWayland: weston puts a window that
# belongs to no other where the program has placed it when it comes up, so
# the splash and the applicant form stand in the middle of weston's screen,
# as the program places them. Each is found on pictures of weston's screen
# by the picture look_reference draws of it (looks/), pixel for pixel, and
# must stand there with its top left corner at half the difference of the
# sizes, rounded down. The pointer is kept away from them.

looks=$(dirname "$SCENARIO")/../looks
references=$(QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$E2E_WORK/runtime" \
             "$E2E_LOOK_REFERENCE" "$E2E_PICTURES" "$E2E_WORK" "$looks/App_Form.look" "$looks/Main_Form.look") ||
  e2e_fail "look_reference could not draw the references"
[ -n "$references" ] || e2e_fail "look_reference drew nothing"
DISPLAY=$E2E_INPUT_DISPLAY xdotool mousemove $((E2E_SCREEN_WIDTH - 1)) $((E2E_SCREEN_HEIGHT - 1)) ||
  e2e_fail "cannot move the pointer away"

# A picture of weston's screen (its window on the X server below XWayland).
screen_shot()
{
  DISPLAY=$E2E_INPUT_DISPLAY "$X_PROBE" shot "$E2E_WESTON_OUTPUT" "$E2E_WORK/screen.ppm" ||
    e2e_fail "cannot take a picture of weston's screen"
}

# Waits until the window NAME, WIDTH x HEIGHT, shows on weston's screen as
# its reference pictures have it, and fails unless it stands centred there.
expect_centred() { # NAME WIDTH HEIGHT
  local name=$1 width=$2 height=$3 found= waited=0 x y
  until found=$(/usr/bin/python3 "$E2E_LIB_DIR/find_picture.py" "$E2E_WORK/screen.ppm" \
                "$E2E_WORK/$name"-reference-*.ppm 2>/dev/null); do
    sleep 0.2; waited=$((waited + 2))
    if [ "$waited" -ge $((E2E_TIMEOUT * 10)) ]; then
      mkdir -p "${E2E_ARTIFACTS:-$E2E_WORK}"
      cp "$E2E_WORK/screen.ppm" "$E2E_WORK/$name"-reference-*.ppm "${E2E_ARTIFACTS:-$E2E_WORK}/" 2>/dev/null || true
      e2e_fail "$name is not to be seen on weston's screen as its reference has it (${E2E_ARTIFACTS:-$E2E_WORK})"
    fi
    screen_shot
  done
  read -r _ x y <<<"$found"
  [ "$x" = $(((E2E_SCREEN_WIDTH - width) / 2)) ] && [ "$y" = $(((E2E_SCREEN_HEIGHT - height) / 2)) ] ||
    e2e_fail "$name stands at $x,$y on weston's screen; centred it stands at $(((E2E_SCREEN_WIDTH - width) / 2)),$(((E2E_SCREEN_HEIGHT - height) / 2))"
}

e2e_wait_window App_Form >/dev/null
screen_shot
expect_centred App_Form 524 421
e2e_key Return
e2e_wait_window Main_Form >/dev/null
e2e_wait_gone App_Form
screen_shot
expect_centred Main_Form 524 420
