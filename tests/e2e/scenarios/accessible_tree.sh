# What a screen reader finds of each window, read from outside through the
# accessibility bus while the program runs: every control shown, with its
# role, its name and its description, and which one has the keyboard. The
# windows are reached by keyboard only, as such a user reaches them.

# Waits until the windows named NAME show the tree given on standard input
# (as tests/e2e/a11y_tree.py prints it); fails with the difference.
expect_tree()
{
  local name=$1 waited=0
  cat >"$E2E_WORK/tree.expected"
  while :; do
    if e2e_a11y_tree "$name" >"$E2E_WORK/tree.actual" 2>"$E2E_WORK/tree.err" &&
       cmp -s "$E2E_WORK/tree.expected" "$E2E_WORK/tree.actual"; then
      return 0
    fi
    sleep 0.2; waited=$((waited + 2))
    if [ "$waited" -ge $((E2E_TIMEOUT * 10)) ]; then
      e2e_fail "the accessible tree of '$name' differs:
$(diff "$E2E_WORK/tree.expected" "$E2E_WORK/tree.actual")
$(cat "$E2E_WORK/tree.err")"
    fi
  done
}

title="Kelto Application Generator"

e2e_wait_window App_Form >/dev/null
expect_tree "$title" <<'TREE'
frame "Kelto Application Generator"
  image "Splash picture" "KELTO Application Generator, click to begin. Return or Space begins as well." [focused]
TREE

e2e_key Return
e2e_wait_window Main_Form >/dev/null
expect_tree "$title" <<'TREE'
frame "Kelto Application Generator" "Alt+O opens the Options dialog. Ctrl+Q does what "Close Mivrel" does: it opens the Save dialog."
  image "" "Background picture: dark blue fading to purple"
  label "Two Letter Abv: "
  label "Handle: "
  label "Name: "
  label "Address: "
  label "City/State/Zip: "
  label "Phone  (Voice/Data): "
  label "I-Net Address: "
  label "Why r u special: "
  label "<- please fill out all fields ->"
  label "Close Mivrel" "Opens the Save dialog. Shortcut: Ctrl+Q"
  text "Two Letter Abv" "At most 2 characters, capital letters only." [focused]
  text "Handle"
  text "Name"
  text "Address"
  text "City" "City."
  text "State" "State. At most 2 characters, capital letters only."
  text "Zip" "Zip. At most 5 characters."
  text "Voice Phone" "Voice Phone."
  text "Data Phone" "Data Phone."
  text "I-Net Address"
  text "Why r u special"
  push button "Options"
TREE

# The Options dialog: the page shown, OK and the tabs. The tab of the page
# shown is selected; one control has the keyboard at a time. The pile of
# pages is a plain panel; the check boxes under a heading stand in a panel
# that it names.
e2e_key alt+o
e2e_wait_window Options_Form >/dev/null
expect_tree Options <<'TREE'
dialog "Options"
  panel ""
    filler ""
      panel "Art"
        label "Text Based"
        panel "Text Based"
          check box "ASCII"
          check box "ANSI"
        label "Graphic Based"
        panel "Graphic Based"
          check box "SVGA 256c"
          check box "SVGA Direct/True Color"
          check box "Animation"
  panel ""
    push button "OK" [focused]
  page tab list "Art"
    page tab "Art" [selected]
    page tab "Music"
    page tab "Lit"
    page tab "Coding"
    page tab "Distro"
    page tab "Request"
TREE

# Along the tabs with the arrow keys to the last two pages.
e2e_key Tab Right Right Right Right
expect_tree Options <<'TREE'
dialog "Options"
  panel ""
    filler ""
      panel "Distro"
        label "bbs name: "
        text "bbs name"
        label "bbs number: "
        text "bbs number"
        label "bbs theme: "
        text "bbs theme"
        label "years op: "
        text "years op"
        label "sysop handle: "
        text "sysop handle"
  panel ""
    push button "OK"
  page tab list "Distro"
    page tab "Art"
    page tab "Music"
    page tab "Lit"
    page tab "Coding"
    page tab "Distro" [selected] [focused]
    page tab "Request"
TREE
e2e_key Right Tab
expect_tree Options <<'TREE'
dialog "Options"
  panel ""
    filler ""
      panel "Request"
        label "Enter info for requested pic..."
        text "Enter info for requested pic" [focused]
  panel ""
    push button "OK"
  page tab list "Request"
    page tab "Art"
    page tab "Music"
    page tab "Lit"
    page tab "Coding"
    page tab "Distro"
    page tab "Request" [selected]
TREE

# OK by keyboard, then Ctrl+Q for "Close Mivrel": the Save dialog.
e2e_key shift+Tab shift+Tab Return
e2e_wait_gone Options_Form
e2e_key ctrl+q
e2e_wait_window Save_Form >/dev/null
expect_tree "Save Application" <<'TREE'
dialog "Save Application"
  label "???Save Current Application???"
  push button "Save" [focused]
  push button "Dont Save"
  push button "Return to App"
TREE

# "Save" with the fields empty: the notice, which says its text, and the
# field to fill out first, once.
e2e_key alt+s
e2e_wait_window Info_Form >/dev/null
expect_tree "! Info !" <<'TREE'
dialog "! Info !"
  label "please fill out ALL fields. Empty: Two Letter Abv."
  push button "OK" [focused]
TREE

e2e_key Return
e2e_wait_gone Info_Form
e2e_key ctrl+q
e2e_wait_window Save_Form >/dev/null
e2e_settle
e2e_key Escape
e2e_expect_exit 0
e2e_expect_no_file
