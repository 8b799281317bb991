# A window moved as soon as it is up stays where it was moved: the program's
# look at its frame once it is mapped, which centres it where the window
# manager drew another frame than it said, does not take it back.

e2e_wait_window App_Form >/dev/null
e2e_settle
e2e_key Return
e2e_wait_active Main_Form
e2e_key alt+o
options=$(e2e_wait_window Options_Form)
e2e_settle
e2e_expect_frame_centred "$options"
# Moved by the window manager, as a drag of its title bar does.
xdotool windowmove "$options" 100 80 || e2e_fail "cannot move the Options dialog (xdotool failed)"
centred="$FX,$FY"
e2e_settle
e2e_frame "$options"
moved="$FX,$FY"
[ "$moved" != "$centred" ] || e2e_fail "the Options dialog, moved, went back to the centre at $centred"
# Longer than the program looks at a new window's frame.
e2e_settle 2.5
e2e_frame "$options"
[ "$FX,$FY" = "$moved" ] || e2e_fail "the Options dialog went back from $moved to $FX,$FY"
