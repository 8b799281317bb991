# Keys typed at once after a dialog closes go to the form, every one: after
# Return on the Options dialog's OK, and after Alt+R, the Save dialog's
# "&Return to App". The form's memo gets both texts, and the file has them;
# once the form has the keyboard again no client holds it.

e2e_wait_window App_Form >/dev/null
e2e_settle
e2e_key Return
e2e_wait_active Main_Form
e2e_type_applicant

e2e_key alt+o
e2e_wait_active Options_Form
e2e_settle
e2e_key Return
e2e_type " 1st!"
e2e_wait_gone Options_Form
e2e_wait_active Main_Form

e2e_key ctrl+q
e2e_wait_active Save_Form
e2e_settle
e2e_key alt+r
e2e_type " 2nd!"
e2e_wait_gone Save_Form
e2e_wait_active Main_Form
e2e_expect_keyboard_free

e2e_key ctrl+q
e2e_wait_active Save_Form
e2e_settle
e2e_key alt+s
e2e_expect_exit 0

e2e_applicant_lines | sed 's/^and tunes\r$/and tunes 1st! 2nd!\r/' >"$E2E_WORK/expected"
e2e_expect_only_file AB_KELTO.APP "$E2E_WORK/expected"
