# The user clicks the splash the instant it is mapped, while the program is
# still making its other windows: the whole applicant form comes up and the
# job goes on to the end. Then a second program is closed by the window
# system the instant its splash is mapped: it ends with 0 and writes nothing.

# The id of the program's first window, looked for without pause.
mapped_at_once() {
  local w i
  for i in $(seq 2000); do
    # None yet is no failure: it is looked for again.
    w=$(xdotool search --onlyvisible --pid "$E2E_KELTO_PID" --name '.' 2>/dev/null | head -n1) || w=
    [ -n "$w" ] && { echo "$w"; return 0; }
  done
  e2e_fail "no window was mapped"
}

splash=$(mapped_at_once)
xdotool mousemove --window "$splash" 250 200 click 1
form=$(e2e_wait_window Main_Form)
e2e_wait_gone App_Form
e2e_settle
e2e_type_applicant
e2e_key alt+o
e2e_wait_window Options_Form >/dev/null
e2e_settle
e2e_key Return
e2e_wait_gone Options_Form
e2e_click "$form" 261 400 # "Close Mivrel"
e2e_wait_window Save_Form >/dev/null
e2e_settle
e2e_key alt+s
e2e_expect_exit 0
e2e_applicant_lines >"$E2E_WORK/expected"
e2e_expect_only_file AB_KELTO.APP "$E2E_WORK/expected"

rm -f "$E2E_APP_DIR/AB_KELTO.APP"
e2e_start_kelto
splash=$(mapped_at_once)
e2e_close "$splash"
e2e_expect_exit 0
e2e_expect_no_file
