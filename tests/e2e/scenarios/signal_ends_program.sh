# SIGHUP and SIGTERM, as a closed terminal or the end of a session sends
# them: the program ends with status 0 and writes nothing. SIGHUP comes at
# the applicant form with every field filled, SIGTERM to a second run at
# the splash window.

e2e_begin >/dev/null
e2e_type_applicant
e2e_settle
kill -HUP "$E2E_KELTO_PID"
e2e_expect_exit 0
e2e_expect_no_file

e2e_start_kelto
e2e_wait_window App_Form >/dev/null
e2e_settle
kill -TERM "$E2E_KELTO_PID"
e2e_expect_exit 0
e2e_expect_no_file
