# The splash, then the applicant form as a user types into it, then a close
# from the window system: the Save dialog comes up, where "Dont Save" ends
# the program with 0 and writes nothing.

splash=$(e2e_wait_window App_Form)
e2e_geometry "$splash"
[ "$WW x $WH at $WX,$WY" = "524 x 421 at 250,173" ] || e2e_fail "splash is $WW x $WH at $WX,$WY"
[ "$(e2e_colours "$splash" 9 10 505 401)" -gt 50 ] || e2e_fail "the splash picture is not drawn"

# The strip around the picture does not react.
e2e_click "$splash" 3 3
e2e_click "$splash" 520 416
e2e_settle 0.5
e2e_expect_shown App_Form

e2e_click "$splash" 262 210
form=$(e2e_wait_window Main_Form)
e2e_wait_gone App_Form
e2e_expect_shown Main_Form
e2e_geometry "$form"
[ "$WW x $WH at $WX,$WY" = "524 x 420 at 250,174" ] || e2e_fail "form is $WW x $WH at $WX,$WY"

# What a field shows, read while the keyboard is in another field (so that
# no caret blinks in it): inside the border of Edit0, Edit1 and Edit6.
edit0="241 33 31 22"
edit1="241 57 223 22"
edit6="401 129 63 22"
blank1=$(e2e_sum "$form" $edit1)

# The keyboard starts in Edit0; "ab" shows as "AB", a third letter is refused.
e2e_type "ab"
e2e_key Tab
e2e_settle
typed=$(e2e_sum "$form" $edit0)
retype() # FIELD-BACK-KEYS TEXT: back into the field, replace its text, leave it
{
  e2e_key shift+Tab ctrl+a
  e2e_type "$1"
  e2e_key Tab
  e2e_settle
}
retype "AB"
[ "$(e2e_sum "$form" $edit0)" = "$typed" ] || e2e_fail "Edit0 shows 'ab' other than 'AB'"
retype "abc"
[ "$(e2e_sum "$form" $edit0)" = "$typed" ] || e2e_fail "Edit0 took a third letter"
retype "XY"
[ "$(e2e_sum "$form" $edit0)" != "$typed" ] || e2e_fail "Edit0 shows the same for 'XY' and 'AB'"

# The keyboard is in Edit1 now.
e2e_type "Mivrel"
e2e_key Tab
e2e_settle
[ "$(e2e_sum "$form" $edit1)" != "$blank1" ] || e2e_fail "Edit1 does not show what was typed"

# Edit6, the zip code, takes five characters.
e2e_click "$form" 430 140
e2e_type "12345"
e2e_key Tab
e2e_settle
five=$(e2e_sum "$form" $edit6)
e2e_key shift+Tab ctrl+a
e2e_type "1234567"
e2e_key Tab
e2e_settle
[ "$(e2e_sum "$form" $edit6)" = "$five" ] || e2e_fail "Edit6 took more than five characters"

# The memo takes several lines.
e2e_click "$form" 350 240
e2e_type "I draw"
e2e_key Return
e2e_type "and I code"
e2e_settle
[ "$(e2e_colours "$form" 241 201 223 87)" -gt 2 ] || e2e_fail "the memo shows no text"

# While the Options dialog is up the form takes no input and looks the same.
e2e_click "$form" 261 344
options=$(e2e_wait_window Options_Form)
e2e_expect_shown Main_Form Options_Form
e2e_settle
before=$(e2e_sum "$form" 0 0 524 420)
e2e_click "$form" 350 68
e2e_type "zz"
e2e_click "$form" 261 344
e2e_settle
[ "$(e2e_sum "$form" 0 0 524 420)" = "$before" ] || e2e_fail "the disabled form changed"
e2e_expect_shown Main_Form Options_Form
# OK gives the form back, with the keyboard.
e2e_click "$options" 336 25
e2e_wait_gone Options_Form
e2e_expect_shown Main_Form
e2e_key ctrl+a
e2e_type "Mivrel"
e2e_settle

# Closing the form from outside asks first, as "Close Mivrel" does.
e2e_close "$form"
e2e_wait_window Save_Form >/dev/null
e2e_expect_shown Main_Form Save_Form
e2e_settle
e2e_key Escape
e2e_expect_exit 0
e2e_expect_no_file
