# Keys that must type nothing: Alt with a letter in the form's fields and in
# the Options dialog's, and "&Return to App"'s shortcut pressed twice a
# moment apart; and Return held down on a button that closes its window,
# whose repeats must act on no other window: on "&Save" with fields empty
# the notice stays up, and neither the notice's OK nor the Options dialog's
# OK sends empty lines into the form's memo. The file holds what was typed
# and nothing more.

# Waits until WINDOW shows, then checks that the windows shown are WINDOW
# and the OTHERS (the form behind a dialog).
#   showing WINDOW [OTHERS...]
showing()
{
  e2e_wait_window "$1" >/dev/null
  e2e_settle
  e2e_expect_shown "$@"
}

e2e_wait_window App_Form >/dev/null
e2e_settle
e2e_key Return
e2e_wait_gone App_Form
showing Main_Form

e2e_type "a"
e2e_key alt+s alt+d alt+r alt+k
e2e_type "b"
# Past the nine other fields into the memo.
e2e_key Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab
e2e_type "I write"
e2e_key alt+s alt+d alt+r
e2e_type " demos"

e2e_key ctrl+q
showing Save_Form Main_Form
e2e_hold Return 1.5
showing Info_Form Main_Form
e2e_settle 1
e2e_expect_shown Info_Form Main_Form
e2e_hold Return 1.5
e2e_wait_gone Info_Form
showing Main_Form

e2e_key alt+o
showing Options_Form Main_Form
# From OK to the tab strip, on to "Distro" and into its first edit.
e2e_key Tab Right Right Right Right Tab
e2e_type "x"
e2e_key alt+s alt+d alt+r
e2e_type "y"
# Back to the strip, on to "Request" and into its memo.
e2e_key shift+Tab Right Tab
e2e_type "p"
e2e_key alt+s alt+d
e2e_type "q"
# Back to OK, through the strip.
e2e_key shift+Tab shift+Tab
e2e_settle
e2e_hold Return 1.5
e2e_wait_gone Options_Form
showing Main_Form

e2e_key ctrl+q
showing Save_Form Main_Form
DISPLAY=${E2E_INPUT_DISPLAY:-$DISPLAY} xdotool key --delay 150 alt+r alt+r || e2e_fail "cannot press Alt+R twice"
e2e_wait_gone Save_Form
showing Main_Form

# The keyboard is back in the memo: its second line, then the other fields.
e2e_key Return
e2e_type "and tunes"
e2e_key Tab Tab
for text in Zed "Ann Bell" "1 Main St" Springfield il 62701 217-555-0100 217-555-0199 ann@example.net; do
  e2e_type "$text"
  e2e_key Tab
done
e2e_key ctrl+q
showing Save_Form Main_Form
e2e_key alt+s
e2e_expect_exit 0

{
  e2e_applicant_lines
  printf '%s\r\n' "bbs name: xy" "Info for pic: " "pq" ""
} >"$E2E_WORK/expected"
e2e_expect_only_file AB_KELTO.APP "$E2E_WORK/expected"
