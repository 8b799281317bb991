# A whole application with options: the applicant form filled in, boxes
# ticked on two pages reached through the tab strip, a board named and a
# picture requested, OK, then "&Save". The file lists the options after the
# applicant's entries in the dialog's order, not in the order of the clicks.

form=$(e2e_begin)

# Every field of the form, each reached by a click into it.
fill() # X Y TEXT
{
  e2e_click "$form" "$1" "$2"
  e2e_type "$3"
}
fill 256 44 "AB"
fill 350 68 "Mivrel"
fill 350 92 "Ann Smith"
fill 350 116 "1 Main St"
fill 300 140 "Springfield"
fill 384 140 "IL"
fill 432 140 "62701"
fill 296 164 "555-0100"
fill 408 164 "555-0199"
fill 350 188 "ann@example.org"
fill 350 244 "I draw"
e2e_settle

e2e_click "$form" 261 344
options=$(e2e_wait_window Options_Form)
e2e_geometry "$options"
[ "$WW x $WH" = "382 x 217" ] || e2e_fail "the Options dialog is $WW x $WH"
e2e_settle

# Places inside the dialog: the tabs along the bottom, and the controls of
# the page shown, inside its group box at 8, 8. A box is ticked by a click
# on its square.
tab_art="20 207"
tab_coding="157 207"
tab_distro="213 207"
tab_request="272 207"
page_sum() { e2e_sum "$options" 0 0 297 196; }

art=$(page_sum)
e2e_click "$options" $tab_coding
e2e_settle
[ "$(page_sum)" != "$art" ] || e2e_fail "the Coding tab did not change the page"
e2e_click "$options" 134 80   # Win 3.1
e2e_click "$options" 38 144   # C/C++
e2e_click "$options" $tab_art
e2e_settle
e2e_click "$options" 38 128   # SVGA Direct/True Color
e2e_click "$options" 38 56    # ASCII
e2e_click "$options" $tab_distro
e2e_settle
e2e_click "$options" 184 95   # years op
e2e_type "7"
e2e_click "$options" 184 47   # bbs name
e2e_type "Kelto Hall"
e2e_click "$options" $tab_request
e2e_settle
e2e_click "$options" 144 112  # the picture request
e2e_type "A red dragon"
e2e_key Return
e2e_type "on a hill"
e2e_settle

e2e_click "$options" 336 25   # OK
e2e_wait_gone Options_Form
e2e_expect_shown Main_Form

# "Close Mivrel", then "&Save" in the dialog that comes up.
e2e_click "$form" 261 400
waited=0
save=
while [ -z "$save" ]; do
  for w in $(e2e_visible); do
    [ "$(e2e_window_id "$w")" = Main_Form ] || save=$w
  done
  [ -n "$save" ] && break
  sleep 0.1; waited=$((waited + 1))
  [ "$waited" -lt $((E2E_TIMEOUT * 10)) ] || e2e_fail "the Save dialog did not show"
done
e2e_settle
e2e_click "$save" 88 56
e2e_expect_exit 0

printf '%s\r\n' \
  "2 letter abv: AB" \
  "Handle: Mivrel" \
  "Name: Ann Smith" \
  "Address: 1 Main St" \
  "City: Springfield" \
  "State: IL" \
  "Zip: 62701" \
  "Voice Phone: 555-0100" \
  "Data Phone: 555-0199" \
  "Why R U Special: " "I draw" "" \
  "I-Net Address: ann@example.org" \
  "ASCII " \
  "SVGA Direct/True Color " \
  "C/C++ " \
  "Win 3.1 " \
  "bbs name: Kelto Hall" \
  "years op: 7" \
  "Info for pic: " "A red dragon" "on a hill" "" \
  >"$E2E_WORK/expected"
e2e_expect_file AB_KELTO.APP "$E2E_WORK/expected"
