# On Wayland alone (weston), saves under a limit on file descriptors set on
# the running program from outside, at every number from 3 (standard input,
# output and error alone) up to the lowest descriptor free. There drawing a
# window that comes up needs descriptors of its own, so the program keeps
# six in reserve under the lowest numbers: from 9 up (the three standard
# ones and the six under the limit) the error box, saying "Too many open
# files.", is drawn at once, and so is the next window, the Options dialog;
# under 9 they are not, and each of them is said on standard error and
# comes up, drawn, as soon as the limit is raised.
# The program never ends or hangs on the way; the earlier file stays as it
# was, and once the limit is raised for good the save writes the whole file.
# What is shown is read through the accessibility bus; whether it is drawn,
# from pictures of weston's screen.

printf 'the earlier file\r\n' >"$E2E_WORK/earlier"
cp "$E2E_WORK/earlier" "$E2E_APP_DIR/AB_KELTO.APP"
log="$E2E_WORK/kelto.log"

# Prints what a screen reader finds of the program's windows named NAME,
# without what the reader says on standard error.
a11y_tree() { e2e_a11y_tree "$@" 2>/dev/null; }

# Waits until the line LINE is in what a screen reader finds of the
# program's windows (of those named NAME alone when given); WHAT names it in
# the failure.
wait_line()
{
  local line=$1 what=$2 waited=0
  shift 2
  until a11y_tree "$@" | grep -qxF -- "$line"; do
    kill -0 "$E2E_KELTO_PID" 2>/dev/null || e2e_fail "the program ended while waiting for $what"
    sleep 0.2; waited=$((waited + 2))
    [ "$waited" -lt $((E2E_TIMEOUT * 10)) ] || e2e_fail "$what did not come: $(a11y_tree)"
  done
}
# Waits until the line LINE is no longer there; WHAT names it.
wait_line_gone()
{
  local line=$1 what=$2 waited=0
  shift 2
  while a11y_tree "$@" | grep -qxF -- "$line"; do
    sleep 0.2; waited=$((waited + 2))
    [ "$waited" -lt $((E2E_TIMEOUT * 10)) ] || e2e_fail "$what is still shown: $(a11y_tree)"
  done
}

# A picture of weston's screen, in the file FILE.
shot() { "$X_PROBE" shot "$E2E_WESTON_OUTPUT" "$1" || e2e_fail "cannot take a picture of weston's screen"; }

# Checks that WHAT, come up since the picture BEFORE was taken, is drawn:
# at least 20,000 pixels of the screen have changed (the smaller window, the
# error box, is over 60,000) and, with "stop", the error box's stop sign is
# there: at least 300 pixels more of its red.
expect_drawn()
{
  local before=$1 what=$2 stop=${3:-} changed red
  e2e_settle 0.5
  shot "$E2E_WORK/after.ppm"
  read -r changed red < <(e2e_value "compare pictures of the screen" \
    /usr/bin/python3 "$E2E_LIB_DIR/screen_change.py" "$before" "$E2E_WORK/after.ppm")
  [ "$changed" -ge 20000 ] || e2e_fail "$what is not drawn: $changed pixels of the screen changed"
  [ -z "$stop" ] || [ "$red" -ge 300 ] || e2e_fail "$what shows no stop sign: $red pixels more of its red"
}

# Sets the program's soft limit on descriptors to VALUE.
limit()
{
  prlimit --pid "$E2E_KELTO_PID" "--nofile=$1:" || e2e_fail "cannot set the program's limit to $1"
}

# The program's own lines on standard error ("kelto: ..."), one a line, and
# how many there are; what Qt says there beside them is its own business.
said() { grep '^kelto: ' "$log" || true; }
said_lines() { said | wc -l; }

# Waits for WHAT to come up under limit L after what brought it up, the
# picture BEFORE having been taken before: the line A11Y_LINE is then in the
# screen reader's view of the window named A11Y_WINDOW. From limit 9 up it
# comes at once, and nothing is said; under 9, standard error says "kelto: "
# and TEXT, then ": no file descriptor is left to draw it with; it comes up
# once there is", the program lives on, and the window comes once the limit
# is raised (then brought down to L again). Either way it is drawn.
expect_window()
{
  local l=$1 what=$2 text=$3 a11y_window=$4 a11y_line=$5 before=$6 lines=$7 stop=${8:-} waited=0
  if [ "$l" -ge 9 ]; then
    wait_line "$a11y_line" "$what at limit $l" "$a11y_window"
    [ "$(said_lines)" = "$lines" ] || e2e_fail "at limit $l the program said: $(said | tail -n +$((lines + 1)))"
  else
    until [ "$(said_lines)" -gt "$lines" ]; do
      kill -0 "$E2E_KELTO_PID" 2>/dev/null || e2e_fail "at limit $l the program ended before $what came"
      sleep 0.2; waited=$((waited + 2))
      [ "$waited" -lt $((E2E_TIMEOUT * 10)) ] || e2e_fail "at limit $l nothing says that $what cannot be shown"
    done
    e2e_settle 1
    [ "$(said | tail -n +$((lines + 1)))" = "kelto: $text: no file descriptor is left to draw it with; it comes up once there is" ] ||
      e2e_fail "at limit $l the program said: $(said | tail -n +$((lines + 1)))"
    kill -0 "$E2E_KELTO_PID" 2>/dev/null || e2e_fail "at limit $l the program ended while $what waited"
    ! a11y_tree "$a11y_window" | grep -qxF -- "$a11y_line" || e2e_fail "at limit $l $what came before the limit was raised"
    limit "$nofile"
    wait_line "$a11y_line" "$what at limit $l, the limit raised" "$a11y_window"
    limit "$l"
  fi
  expect_drawn "$before" "at limit $l $what" $stop
}

# Begins: Return on the splash, the applicant's entries typed, Ctrl+Q for
# the Save dialog.
waited=0
until a11y_tree >/dev/null; do
  sleep 0.2; waited=$((waited + 2))
  [ "$waited" -lt $((E2E_TIMEOUT * 10)) ] || e2e_fail "the program is not on the accessibility bus"
done
wait_line '  image "Splash picture" "KELTO Application Generator, click to begin. Return or Space begins as well." [focused]' \
  "the splash"
e2e_key Return
wait_line '  text "Two Letter Abv" "At most 2 characters, capital letters only." [focused]' "the applicant form"
e2e_type_applicant
e2e_key ctrl+q
save_focused='  push button "Save" [focused]'
wait_line "$save_focused" "the Save dialog" "Save Application"

nofile=$(e2e_value "read the program's limit" prlimit --pid "$E2E_KELTO_PID" --nofile --raw --noheadings --output SOFT)
lowest=0
while [ -e "/proc/$E2E_KELTO_PID/fd/$lowest" ]; do lowest=$((lowest + 1)); done
e2e_log "the lowest descriptor free is $lowest"
[ "$lowest" -gt 5 ] || e2e_fail "the program holds only $lowest descriptors"

file="$E2E_APP_DIR/AB_KELTO.APP"
for l in $(seq 3 "$lowest"); do
  e2e_log "limit $l"
  limit "$l"
  e2e_settle 0.5
  shot "$E2E_WORK/before.ppm"
  lines=$(said_lines)
  e2e_key Return
  expect_window "$l" "the error box" "the error box \"Too many open files.\" (Could not write $file: Too many open files) cannot be shown yet" \
    "$TITLE" '  label "Too many open files."' "$E2E_WORK/before.ppm" "$lines" stop
  e2e_expect_file AB_KELTO.APP "$E2E_WORK/earlier"
  [ "$(ls -A "$E2E_APP_DIR" | xargs)" = "AB_KELTO.APP kelto" ] ||
    e2e_fail "at limit $l the folder holds: $(ls -A "$E2E_APP_DIR" | xargs)"
  e2e_key Return
  wait_line_gone '  label "Too many open files."' "the error box at limit $l" "$TITLE"
  wait_line "$save_focused" "the Save dialog back at limit $l" "Save Application"
  e2e_key alt+r
  wait_line_gone "$save_focused" "the Save dialog at limit $l" "Save Application"
  e2e_settle 0.5
  shot "$E2E_WORK/before.ppm"
  lines=$(said_lines)
  e2e_key alt+o
  expect_window "$l" "the Options dialog" "the window Options_Form cannot be shown yet" \
    "Options" '    push button "OK" [focused]' "$E2E_WORK/before.ppm" "$lines"
  e2e_key Return
  wait_line_gone '    push button "OK" [focused]' "the Options dialog at limit $l" Options
  e2e_settle 0.5
  shot "$E2E_WORK/before.ppm"
  lines=$(said_lines)
  e2e_key ctrl+q
  expect_window "$l" "the Save dialog" "the window Save_Form cannot be shown yet" \
    "Save Application" "$save_focused" "$E2E_WORK/before.ppm" "$lines"
done
limit "$nofile"

# With the limit raised again the save writes the whole file.
e2e_key Return
e2e_expect_exit 0
e2e_applicant_lines >"$E2E_WORK/expected"
e2e_expect_only_file AB_KELTO.APP "$E2E_WORK/expected"
