# A save with empty fields brings up the notice, which Escape leaves alone
# and Enter answers; back in the form, the Save dialog opened again and
# Escape pressed on it: the program ends with 0 and writes nothing.

form=$(e2e_begin)
e2e_type "xy"
e2e_key Tab
e2e_type "Mivrel"
e2e_settle

# Enter on the Save dialog presses "Save"; with fields empty the notice
# comes up instead, in the middle of the screen, under its caption.
e2e_click "$form" 261 400
save=$(e2e_wait_window Save_Form)
e2e_settle
e2e_key Return
info=$(e2e_wait_window Info_Form)
e2e_wait_gone Save_Form
e2e_expect_shown Main_Form Info_Form
e2e_geometry "$info"
# Under a window manager its frame, not its inside, is what goes in the middle.
if [ -z "$E2E_WM" ]; then
  [ "$WW x $WH at $WX,$WY" = "183 x 79 at 420,344" ] || e2e_fail "notice is $WW x $WH at $WX,$WY"
else
  [ "$WW x $WH" = "183 x 79" ] || e2e_fail "notice is $WW x $WH"
fi
[ "$(xdotool getwindowname "$info")" = "! Info !" ] || e2e_fail "notice caption: $(xdotool getwindowname "$info")"

e2e_key Escape
e2e_settle 0.5
e2e_expect_shown Main_Form Info_Form
e2e_key Return
e2e_wait_gone Info_Form
e2e_expect_shown Main_Form

# The form takes input again; then Escape on the Save dialog leaves.
e2e_click "$form" 350 68
e2e_type " too"
e2e_click "$form" 261 400
save=$(e2e_wait_window Save_Form)
e2e_settle
e2e_key Escape
e2e_expect_exit 0
e2e_expect_no_file
