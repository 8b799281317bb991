# A close from the window system while the splash is up ends the program
# with 0 and writes nothing.

splash=$(e2e_wait_window App_Form)
e2e_close "$splash"
e2e_expect_exit 0
e2e_expect_no_file
