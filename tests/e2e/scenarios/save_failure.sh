# A save that fails, by keyboard alone: an abbreviation that cannot be part
# of a file name is reported in the error box; Enter answers it and leaves
# the keyboard on the Save dialog; back in the form the abbreviation is
# mended and the save goes through, writing nothing else.

form=$(e2e_begin)
e2e_type_applicant "a/"
e2e_settle

e2e_click "$form" 261 400
e2e_wait_window Save_Form >/dev/null
e2e_settle
e2e_key Return
# The error box has no role of its own: it is known by its caption, the
# program's title.
e2e_wait_window "$TITLE" >/dev/null
e2e_expect_shown Main_Form Save_Form "$TITLE"
e2e_expect_no_file

# Enter answers the box; the Save dialog is still up and has the keyboard:
# Alt+R goes back to the form.
e2e_settle
e2e_key Return
e2e_wait_gone "$TITLE"
e2e_expect_shown Main_Form Save_Form
e2e_settle
e2e_key alt+r
e2e_wait_gone Save_Form
e2e_expect_shown Main_Form

# The abbreviation mended, the save writes the whole file.
e2e_click "$form" 256 44
e2e_key ctrl+a
e2e_type "ab"
e2e_click "$form" 261 400
e2e_wait_window Save_Form >/dev/null
e2e_settle
e2e_key Return
e2e_expect_exit 0
e2e_applicant_lines >"$E2E_WORK/expected"
e2e_expect_only_file AB_KELTO.APP "$E2E_WORK/expected"
