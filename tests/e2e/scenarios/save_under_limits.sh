# Saves under limits set on the running program from outside. First on the
# size of a file: the save fails as a full disk ("Disk full.") instead of
# the program being killed. Then on file descriptors, brought down to the
# ones it has open, and then to every number from 3 up: the error box is
# still drawn, says "Too many open files." and takes Enter, and the next
# window, the Options dialog, is drawn too. Each failure leaves the earlier file as it was
# and no temporary file; once the limits are raised again the save writes
# the whole file. What the boxes say is read through the accessibility bus.

printf 'the earlier file\r\n' >"$E2E_WORK/earlier"
cp "$E2E_WORK/earlier" "$E2E_APP_DIR/AB_KELTO.APP"

form=$(e2e_begin)
e2e_type_applicant
e2e_settle
e2e_click "$form" 261 400
e2e_wait_window Save_Form >/dev/null
e2e_settle

# Prints what a screen reader finds of the program's windows named NAME,
# without what the reader says on standard error.
a11y_tree() { e2e_a11y_tree "$@" 2>/dev/null; }

# The program on the accessibility bus while it can still open the socket.
waited=0
until a11y_tree >/dev/null; do
  sleep 0.2; waited=$((waited + 2))
  [ "$waited" -lt $((E2E_TIMEOUT * 10)) ] || e2e_fail "the program is not on the accessibility bus"
done

# Sets the program's soft limit on RESOURCE (fsize, nofile) to VALUE.
limit()
{
  prlimit --pid "$E2E_KELTO_PID" "--$1=$2:" || e2e_fail "cannot set the program's limit $1 to $2"
  e2e_log "limit $1 set to $2"
}
soft_limit()
{
  e2e_value "read the program's limit $1" prlimit --pid "$E2E_KELTO_PID" "--$1" --raw --noheadings --output SOFT
}

# "&Save" pressed: the error box comes up, drawn, saying MESSAGE, and the
# folder is as it was; Enter answers the box and the Save dialog is still up.
expect_failed_save()
{
  local message=$1 box waited=0
  e2e_key Return
  box=$(e2e_wait_window "$TITLE")
  until a11y_tree "$TITLE" | grep -qxF "  label \"$message\""; do
    sleep 0.2; waited=$((waited + 2))
    [ "$waited" -lt $((E2E_TIMEOUT * 10)) ] ||
      e2e_fail "the error box does not say \"$message\": $(a11y_tree "$TITLE")"
  done
  # Drawn: its top rows are its own plain background, not what lay beneath.
  e2e_settle
  e2e_geometry "$box"
  [ "$(e2e_colours "$box" 0 0 "$WW" 4)" = 1 ] || e2e_fail "the error box saying \"$message\" is not drawn"
  e2e_expect_file AB_KELTO.APP "$E2E_WORK/earlier"
  [ "$(ls -A "$E2E_APP_DIR" | xargs)" = "AB_KELTO.APP kelto" ] ||
    e2e_fail "the folder holds: $(ls -A "$E2E_APP_DIR" | xargs)"
  e2e_key Return
  e2e_wait_gone "$TITLE"
  e2e_expect_shown Main_Form Save_Form
}

# A file may be no longer than 100 bytes: the application's file is longer.
fsize=$(soft_limit fsize)
limit fsize 100
expect_failed_save "Disk full."
limit fsize "$fsize"

# No descriptor to be had: the limit is the lowest descriptor number free.
nofile=$(soft_limit nofile)
lowest=0
while [ -e "/proc/$E2E_KELTO_PID/fd/$lowest" ]; do lowest=$((lowest + 1)); done
limit nofile "$lowest"
expect_failed_save "Too many open files."
limit nofile "$nofile"

# Every limit from 3 (standard input, output and error alone) up to that one:
# the error box is drawn and answered, and so is the next window shown after
# it, the Options dialog. First the program stays idle for longer than Qt
# keeps an idle thread of its own, so that no window drawn later may need a
# new one.
sleep 35
for nofile_limit in $(seq 3 "$lowest"); do
  limit nofile "$nofile_limit"
  e2e_key Return
  box=$(e2e_wait_window "$TITLE")
  e2e_settle
  e2e_geometry "$box"
  [ "$(e2e_colours "$box" 0 0 "$WW" 4)" = 1 ] || e2e_fail "at limit $nofile_limit the error box is not drawn"
  e2e_key Return
  e2e_wait_gone "$TITLE"
  e2e_key alt+r
  e2e_wait_gone Save_Form
  e2e_key alt+o
  options=$(e2e_wait_window Options_Form)
  e2e_settle
  e2e_geometry "$options"
  [ "$(e2e_colours "$options" 0 0 "$WW" "$WH")" -gt 10 ] ||
    e2e_fail "at limit $nofile_limit the Options dialog is not drawn"
  e2e_key Return
  e2e_wait_gone Options_Form
  e2e_key ctrl+q
  e2e_wait_window Save_Form >/dev/null
  e2e_settle
  e2e_expect_file AB_KELTO.APP "$E2E_WORK/earlier"
done
limit nofile "$nofile"

# With the limits raised again the save writes the whole file.
e2e_settle
e2e_key Return
e2e_expect_exit 0
e2e_applicant_lines >"$E2E_WORK/expected"
e2e_expect_only_file AB_KELTO.APP "$E2E_WORK/expected"
