# A save that fails while the program may take no more address space than
# it holds (its limit set from outside to its size at the Save dialog): the
# error box is shown, drawn and answered, nothing typed is lost, and once
# the limit is raised again the save writes the whole file. The save is made
# to fail by a limit on a file's size as well, so that the box must be made
# under the limit on memory.

printf 'the earlier file\r\n' >"$E2E_WORK/earlier"
cp "$E2E_WORK/earlier" "$E2E_APP_DIR/AB_KELTO.APP"

form=$(e2e_begin)
e2e_type_applicant
e2e_settle
e2e_click "$form" 261 400
e2e_wait_window Save_Form >/dev/null
e2e_settle 1

limit()
{
  prlimit --pid "$E2E_KELTO_PID" "--$1=$2:" || e2e_fail "cannot set the program's limit $1 to $2"
  e2e_log "limit $1 set to $2"
}

size=$(awk '/^VmSize:/ { print $2 * 1024 }' "/proc/$E2E_KELTO_PID/status")
[ -n "$size" ] || e2e_fail "no size of the program"
limit fsize 100
limit as "$size"
e2e_key Return
box=$(e2e_wait_window "$TITLE")
e2e_settle 1
kill -0 "$E2E_KELTO_PID" 2>/dev/null || e2e_fail "the program ended under the limit on memory"
e2e_geometry "$box"
[ "$(e2e_colours "$box" 0 0 "$WW" 4)" = 1 ] || e2e_fail "the error box is not drawn"
[ "$(e2e_colours "$box" 0 0 "$WW" "$WH")" -gt 10 ] || e2e_fail "the error box shows nothing"
e2e_expect_file AB_KELTO.APP "$E2E_WORK/earlier"
e2e_key Return
e2e_wait_gone "$TITLE"
e2e_expect_shown Main_Form Save_Form

limit as unlimited
limit fsize unlimited
e2e_settle
e2e_key Return
e2e_expect_exit 0
e2e_applicant_lines >"$E2E_WORK/expected"
e2e_expect_only_file AB_KELTO.APP "$E2E_WORK/expected"
