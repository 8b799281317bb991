# What a screen reader asks of a field's text, read from outside through the
# accessibility bus: the piece at the end of the field and at its start, for
# every kind of boundary. Each question is answered, and the program goes on:
# the screen reader presses the splash picture to begin and "Close Mivrel"
# to end, as it presses buttons.

# Prints the pieces of the text control NAME at the OFFSETs (a11y_text.py),
# failing when they are not answered within the time a screen reader waits.
pieces() { # NAME OFFSET...
  local name=$1
  shift
  timeout 20 /usr/bin/python3 "$E2E_LIB_DIR/a11y_text.py" "$E2E_KELTO_PID" "$name" "$@" ||
    e2e_fail "no answer from '$name' about its text"
}

# Presses the control NAME through its action on the accessibility bus,
# waiting for the bus to find the program.
press() { # NAME
  local waited=0
  until timeout 20 /usr/bin/python3 "$E2E_LIB_DIR/a11y_press.py" "$E2E_KELTO_PID" "$1" 2>"$E2E_WORK/press.err"; do
    grep -q "no press action" "$E2E_WORK/press.err" && e2e_fail "'$1' has no press action"
    sleep 0.2; waited=$((waited + 1))
    [ "$waited" -lt $((E2E_TIMEOUT * 5)) ] || e2e_fail "cannot press '$1': $(cat "$E2E_WORK/press.err")"
  done
}

e2e_wait_window App_Form >/dev/null
press "Splash picture"
e2e_wait_window Main_Form >/dev/null
e2e_wait_gone App_Form
e2e_settle
e2e_key Tab
e2e_type "Night Owl"
e2e_settle
# The accessibility bus may need a moment to find the program.
waited=0
until timeout 20 /usr/bin/python3 "$E2E_LIB_DIR/a11y_text.py" "$E2E_KELTO_PID" Handle >/dev/null 2>&1; do
  sleep 0.2; waited=$((waited + 1))
  [ "$waited" -lt $((E2E_TIMEOUT * 5)) ] || e2e_fail "the field Handle is not on the accessibility bus"
done

pieces Handle end 0 >"$E2E_WORK/pieces"
cat >"$E2E_WORK/pieces.expected" <<'PIECES'
CHAR end: 9 9 ''
WORD_START end: 6 9 'Owl'
WORD_END end: 6 9 'Owl'
SENTENCE_START end: 0 9 'Night Owl'
SENTENCE_END end: 0 9 'Night Owl'
LINE_START end: 0 9 'Night Owl'
LINE_END end: 0 9 'Night Owl'
CHAR 0: 0 1 'N'
WORD_START 0: 0 6 'Night '
WORD_END 0: 0 6 'Night '
SENTENCE_START 0: 0 9 'Night Owl'
SENTENCE_END 0: 0 9 'Night Owl'
LINE_START 0: 0 9 'Night Owl'
LINE_END 0: 0 9 'Night Owl'
PIECES
cmp -s "$E2E_WORK/pieces.expected" "$E2E_WORK/pieces" ||
  e2e_fail "the pieces of Handle differ:
$(diff "$E2E_WORK/pieces.expected" "$E2E_WORK/pieces")"

# The memo, at the end of its second line: two fields back from Handle.
e2e_key shift+Tab shift+Tab
e2e_type "A night owl. It hoots"
e2e_key Return
e2e_type "at dusk"
e2e_settle
pieces "Why r u special" end >"$E2E_WORK/pieces"
cat >"$E2E_WORK/pieces.expected" <<'PIECES'
CHAR end: 29 29 ''
WORD_START end: 25 29 'dusk'
WORD_END end: 25 29 'dusk'
SENTENCE_START end: 22 29 'at dusk'
SENTENCE_END end: 22 29 'at dusk'
LINE_START end: 22 29 'at dusk'
LINE_END end: 22 29 'at dusk'
PIECES
cmp -s "$E2E_WORK/pieces.expected" "$E2E_WORK/pieces" ||
  e2e_fail "the pieces of the memo differ:
$(diff "$E2E_WORK/pieces.expected" "$E2E_WORK/pieces")"

# Tab from OK to the Options dialog's tab strip: the focus a screen reader
# follows ends on the current page tab, not on the strip holding it.
e2e_key alt+o
e2e_wait_window Options_Form >/dev/null
e2e_settle
/usr/bin/python3 "$E2E_LIB_DIR/a11y_focus.py" "$E2E_KELTO_PID" 4 >"$E2E_WORK/focus" 2>"$E2E_WORK/focus.err" &
listener=$!
waited=0
until grep -q listening "$E2E_WORK/focus"; do
  sleep 0.1; waited=$((waited + 1))
  [ "$waited" -lt $((E2E_TIMEOUT * 10)) ] || e2e_fail "the focus listener did not start: $(cat "$E2E_WORK/focus.err")"
done
e2e_key Tab
wait "$listener" || e2e_fail "the focus listener failed: $(cat "$E2E_WORK/focus.err")"
last=$(tail -n1 "$E2E_WORK/focus")
[ "$last" = 'page tab "Art"' ] || e2e_fail "the focus went to $last, not to the tab \"Art\":
$(cat "$E2E_WORK/focus")"
e2e_key shift+Tab Return
e2e_wait_gone Options_Form

# The program goes on: "Close Mivrel", pressed, brings up the Save dialog,
# where Escape ends it without saving.
press "Close Mivrel"
e2e_wait_window Save_Form >/dev/null
e2e_settle
e2e_key Escape
e2e_expect_exit 0
e2e_expect_no_file
