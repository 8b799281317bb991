# The whole job by keyboard and mouse: the splash, every field typed, the
# Save dialog opened and left once by "Return to App", then opened again and
# Enter pressed on it: the program ends with 0 and writes the application.

form=$(e2e_begin)

# The keyboard starts in the abbreviation; Tab goes through the fields in
# their order (past "Options"), the memo last.
e2e_type_applicant
e2e_settle

# "Close Mivrel" brings up the Save dialog in the middle of the screen.
e2e_click "$form" 261 400
save=$(e2e_wait_window Save_Form)
e2e_expect_shown Main_Form Save_Form
e2e_geometry "$save"
[ "$WW x $WH at $WX,$WY" = "295 x 121 at 364,323" ] || e2e_fail "Save dialog is $WW x $WH at $WX,$WY"
[ "$(e2e_colours "$save" 35 40 106 33)" -gt 10 ] || e2e_fail "the Save button is not drawn"

# "Return to App" gives the form back.
e2e_click "$save" 147 96
e2e_wait_gone Save_Form
e2e_expect_shown Main_Form
e2e_expect_no_file

# Opened again, Enter presses "Save": the file is written and the program ends.
e2e_click "$form" 261 400
save=$(e2e_wait_window Save_Form)
e2e_settle
e2e_key Return
e2e_expect_exit 0

e2e_applicant_lines >"$E2E_WORK/expected"
e2e_expect_only_file AB_KELTO.APP "$E2E_WORK/expected"
