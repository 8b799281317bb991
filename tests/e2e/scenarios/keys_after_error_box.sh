# Keys typed at once after the error box is answered go to the window it
# reported from: Enter on the box of a failed save, and straight away Alt+R,
# which the Save dialog takes and goes back to the form. Once the form has
# the keyboard again no client holds it.

e2e_wait_window App_Form >/dev/null
e2e_settle
e2e_key Return
e2e_wait_active Main_Form
# An abbreviation that cannot be part of a file name: the save fails.
e2e_type_applicant "a/"

e2e_key ctrl+q
e2e_wait_active Save_Form
e2e_settle
e2e_key Return
e2e_wait_active "$TITLE"
e2e_settle
e2e_key Return alt+r
e2e_wait_gone "$TITLE"
e2e_wait_gone Save_Form
e2e_wait_active Main_Form
e2e_expect_keyboard_free
e2e_expect_no_file
