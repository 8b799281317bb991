# Under a window manager, as on a desktop: the window system's close of the
# applicant form (Alt+F4, or Close in a task list) asks first, as "Close
# Mivrel" does, and with a dialog up changes nothing; the program has one
# task-list entry at every step, and the captioned windows stand centred.

e2e_wait_window App_Form >/dev/null
e2e_expect_one_task_entry
e2e_settle
e2e_key Return
form=$(e2e_wait_window Main_Form)
e2e_wait_gone App_Form
e2e_settle
e2e_expect_one_task_entry
e2e_type_applicant

# Options up: the form closed from a task list, and by the close request
# itself, changes nothing; the keyboard stays on OK, which Return presses.
e2e_key alt+o
options=$(e2e_wait_window Options_Form)
e2e_settle
e2e_expect_one_task_entry
e2e_expect_frame_centred "$options"
"$X_PROBE" wmclose "$form" || e2e_fail "cannot ask the window manager to close the form"
e2e_settle 0.5
e2e_close "$form"
e2e_settle 0.5
e2e_expect_shown Main_Form Options_Form
e2e_expect_one_task_entry
[ "$(xdotool getwindowfocus)" = "$options" ] || e2e_fail "the Options dialog lost the keyboard to $(xdotool getwindowfocus)"
e2e_key Return
e2e_wait_gone Options_Form
e2e_expect_shown Main_Form
e2e_expect_one_task_entry

# Alt+F4 on the form: the Save dialog, where Alt+S saves the whole file.
e2e_settle
e2e_key alt+F4
e2e_wait_window Save_Form >/dev/null
e2e_expect_shown Main_Form Save_Form
e2e_expect_one_task_entry
e2e_settle
e2e_key alt+s
e2e_expect_exit 0
e2e_applicant_lines >"$E2E_WORK/expected"
e2e_expect_only_file AB_KELTO.APP "$E2E_WORK/expected"
