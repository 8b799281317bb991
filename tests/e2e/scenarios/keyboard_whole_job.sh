# The whole job without a mouse, keys only: Return on the splash, Tab and
# typing through the fields, Alt+O, the tab strip by its arrow keys, Space on
# check boxes, typing on two more pages, Return on OK, Ctrl+Q for "Close
# Mivrel" and Alt+S. The file written is compared byte for byte.

e2e_wait_window App_Form >/dev/null
e2e_settle
e2e_key Return
e2e_wait_window Main_Form >/dev/null
e2e_wait_gone App_Form
e2e_settle

e2e_type_applicant

# The Options dialog comes up with the keyboard on OK; Tab goes on to the
# tabs and then into the page shown, its last control back to OK.
e2e_key alt+o
options=$(e2e_wait_window Options_Form)
e2e_settle
page_sum() { e2e_sum "$options" 0 0 297 196; }
art=$(page_sum)

e2e_key Tab Right Right Right             # the tabs: Coding
e2e_settle
[ "$(page_sum)" != "$art" ] || e2e_fail "the arrow keys did not change the page"
e2e_key Tab Tab space                     # Graphics, Games (ticked)
e2e_key Tab Tab Tab Tab Tab space         # Demos, Pascal, C/C++, DOS, Win 3.1 (ticked)
e2e_key Tab Tab                           # Win 95/nt, OK
e2e_key Tab Left Left Left                # the tabs: Art
e2e_key Tab space                         # ASCII (ticked)
e2e_key shift+Tab Right Right Right Right # the tabs: Distro
e2e_key Tab;           e2e_type "Kelto Hall"  # bbs name
e2e_key Tab Tab Tab;   e2e_type "7"           # bbs number, bbs theme, years op
e2e_key Tab Tab Tab Right                 # sysop handle, OK, the tabs: Request
e2e_key Tab;           e2e_type "A red dragon"
e2e_key Return;        e2e_type "on a hill"
e2e_key Tab                               # OK
e2e_settle
e2e_key Return
e2e_wait_gone Options_Form
e2e_expect_shown Main_Form

# Ctrl+Q does what a click on "Close Mivrel" does; Alt+S saves.
e2e_key ctrl+q
e2e_wait_window Save_Form >/dev/null
e2e_expect_shown Main_Form Save_Form
e2e_settle
e2e_key alt+s
e2e_expect_exit 0

{
  e2e_applicant_lines
  printf '%s\r\n' \
    "ASCII " \
    "Games " \
    "Win 3.1 " \
    "bbs name: Kelto Hall" \
    "years op: 7" \
    "Info for pic: " "A red dragon" "on a hill" ""
} >"$E2E_WORK/expected"
e2e_expect_only_file AB_KELTO.APP "$E2E_WORK/expected"
