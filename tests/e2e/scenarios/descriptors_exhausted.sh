# Out of file descriptors at the save: the program's limit on descriptors
# is brought down, from outside, to the ones it has open. The save fails and
# the earlier file stays as it was; the error box is drawn, says "Too many
# open files." (read through the accessibility bus) and takes Enter; once
# the limit is raised again the next save writes the whole file.

printf 'the earlier file\r\n' >"$E2E_WORK/earlier"
cp "$E2E_WORK/earlier" "$E2E_APP_DIR/AB_KELTO.APP"

splash=$(e2e_wait_window App_Form)
e2e_click "$splash" 262 210
form=$(e2e_wait_window Main_Form)
e2e_wait_gone App_Form
e2e_type_applicant
e2e_settle
e2e_click "$form" 261 400
e2e_wait_window Save_Form >/dev/null
e2e_settle

# Prints what a screen reader finds of the program's windows named NAME.
a11y_tree() { /usr/bin/python3 "$here/a11y_tree.py" "$E2E_KELTO_PID" "$@" 2>/dev/null; }

# The program on the accessibility bus while it can still open the socket.
waited=0
until a11y_tree >/dev/null; do
  sleep 0.2; waited=$((waited + 2))
  [ "$waited" -lt $((E2E_TIMEOUT * 10)) ] || e2e_fail "the program is not on the accessibility bus"
done

# The lowest descriptor number that is free: once that is the limit, no
# descriptor can be opened.
limit=0
while [ -e "/proc/$E2E_KELTO_PID/fd/$limit" ]; do limit=$((limit + 1)); done
soft=$(e2e_value "read the program's limit on descriptors" \
  prlimit --pid "$E2E_KELTO_PID" --nofile --raw --noheadings --output SOFT)
prlimit --pid "$E2E_KELTO_PID" --nofile="$limit:" || e2e_fail "cannot lower the program's limit on descriptors"
e2e_log "descriptors limited to $limit (from $soft)"

e2e_key Return
box=$(e2e_wait_window "$TITLE")
waited=0
until a11y_tree "$TITLE" | grep -qx '  label "Too many open files."'; do
  sleep 0.2; waited=$((waited + 2))
  [ "$waited" -lt $((E2E_TIMEOUT * 10)) ] || e2e_fail "the error box does not say \"Too many open files.\": $(a11y_tree "$TITLE")"
done
# Drawn: its top rows are its own plain background, not what lay beneath.
e2e_settle
e2e_geometry "$box"
[ "$(e2e_colours "$box" 0 0 "$WW" 4)" = 1 ] || e2e_fail "the error box is not drawn"
e2e_expect_file AB_KELTO.APP "$E2E_WORK/earlier"
[ "$(ls -A "$E2E_APP_DIR" | xargs)" = "AB_KELTO.APP kelto" ] || e2e_fail "the folder holds: $(ls -A "$E2E_APP_DIR" | xargs)"

# Enter answers the box; the Save dialog is still up.
e2e_key Return
e2e_wait_gone "$TITLE"
e2e_expect_shown Main_Form Save_Form

# With descriptors to be had again, the next save writes the whole file.
prlimit --pid "$E2E_KELTO_PID" --nofile="$soft:" || e2e_fail "cannot raise the program's limit on descriptors"
e2e_settle
e2e_key Return
e2e_expect_exit 0
e2e_applicant_lines >"$E2E_WORK/expected"
e2e_expect_only_file AB_KELTO.APP "$E2E_WORK/expected"
