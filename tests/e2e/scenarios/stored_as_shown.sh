# A character that the file's character set cannot hold, typed into the
# handle, shows as the "?" that the file will hold: the field's pixels are
# those of the same field holding "?" typed as such, and the saved file
# holds "?" there.

form=$(e2e_begin)

# Inside the border of Edit1, the handle, read while the keyboard is in
# another field (so that no caret blinks in it).
edit1="241 57 223 22"
blank=$(e2e_sum "$form" $edit1)

# "Ł" and "ź" are outside Windows-1252, "ó" is in it. The keyboard has
# keys for them before anything is typed: xdotool would otherwise map a
# spare key for each press, and the program may see the press before the
# new map and drop it.
"$X_PROBE" keys Lstroke oacute zacute || e2e_fail "cannot put Ł, ó and ź on keys"
e2e_settle 0.5

# The keyboard starts in the abbreviation; the handle is next.
e2e_type "ab"
e2e_key Tab
e2e_type "Łódź"
e2e_key Tab
e2e_settle
typed=$(e2e_sum "$form" $edit1)
[ "$typed" != "$blank" ] || e2e_fail "the handle shows nothing of what was typed"

# The same field with "?ód?" typed as such looks the same.
e2e_key shift+Tab ctrl+a
e2e_type "?ód?"
e2e_key Tab
e2e_settle
[ "$(e2e_sum "$form" $edit1)" = "$typed" ] || e2e_fail "the handle shows 'Łódź' other than '?ód?'"
# And unlike a text that differs in one letter.
e2e_key shift+Tab ctrl+a
e2e_type "?óda"
e2e_key Tab
e2e_settle
[ "$(e2e_sum "$form" $edit1)" != "$typed" ] || e2e_fail "the handle shows '?óda' as '?ód?'"

# Back to the emptied abbreviation: every field typed, the handle "Łódź"
# again, and the save.
e2e_key shift+Tab ctrl+a BackSpace shift+Tab ctrl+a BackSpace
e2e_type_applicant ab "Łódź"
e2e_settle

e2e_click "$form" 261 400
e2e_wait_window Save_Form >/dev/null
e2e_settle
e2e_key Return
e2e_expect_exit 0

# The handle's line holds "?", the byte 0xF3 of "ó", "d" and "?".
e2e_applicant_lines | sed 's/^Handle: Zed/Handle: ?\xf3d?/' >"$E2E_WORK/expected"
grep -q $'^Handle: ?\xf3d?\r$' "$E2E_WORK/expected" || e2e_fail "the expected file is not as meant"
e2e_expect_only_file AB_KELTO.APP "$E2E_WORK/expected"
