# What a screen reader hears of the windows as they come and go, read from
# outside through the accessibility bus by a listener that, like a screen
# reader started with the program, met the windows while they were hidden:
# each window shown later says it is visible; the form's fields say they
# take no input while a dialog is up and take it again once it goes; a field
# says what became of a character it did not take as typed, and the memo
# where the text the file leaves out begins.

# The listener, for at most SECONDS, for the events its arguments name;
# once it listens, the steps below it run; SIGUSR1 ends it.
listen() { # SECONDS EVENT...
  /usr/bin/python3 "$E2E_LIB_DIR/a11y_events.py" "$E2E_KELTO_PID" "$@" >"$E2E_WORK/events" 2>"$E2E_WORK/events.err" &
  listener=$!
  local waited=0
  until grep -q '^listening' "$E2E_WORK/events"; do
    kill -0 "$listener" 2>/dev/null || e2e_fail "the listener failed: $(cat "$E2E_WORK/events.err")"
    sleep 0.1; waited=$((waited + 1))
    [ "$waited" -lt $((E2E_TIMEOUT * 10)) ] || e2e_fail "the listener did not start: $(cat "$E2E_WORK/events.err")"
  done
}

# The first details of the events of the kind from the control, in order,
# on one line ("0 1").
details() { # KIND CONTROL
  awk -v kind="$1 " -v control=" $2" 'index($0, kind) == 1 && index($0, control) { print $2 }' "$E2E_WORK/events" | xargs
}

# The texts the events of the kind from the control carried, one a line.
texts() { # KIND CONTROL
  awk -v kind="$1 " -v control=" $2 \"" 'index($0, kind) == 1 && (at = index($0, control)) {
    text = substr($0, at + length(control)); print substr(text, 1, length(text) - 1) }' "$E2E_WORK/events"
}

e2e_wait_window App_Form >/dev/null
# The bus may need a moment to find the program.
waited=0
until e2e_a11y_tree >/dev/null 2>&1; do
  sleep 0.2; waited=$((waited + 1))
  [ "$waited" -lt $((E2E_TIMEOUT * 5)) ] || e2e_fail "the program is not on the accessibility bus"
done
listen 60 object:state-changed:visible object:state-changed:sensitive object:state-changed:editable \
  object:property-change:accessible-description object:text-selection-changed

e2e_key Return
e2e_wait_window Main_Form >/dev/null
e2e_settle
# Each dialog up and gone; the Save dialog swapped for the notice in between.
e2e_key alt+o
e2e_wait_window Options_Form >/dev/null
e2e_settle
e2e_key Return
e2e_wait_gone Options_Form
e2e_settle
e2e_key ctrl+q
e2e_wait_window Save_Form >/dev/null
e2e_settle
e2e_key alt+r
e2e_wait_gone Save_Form
e2e_settle
e2e_key ctrl+q
e2e_wait_window Save_Form >/dev/null
e2e_settle
e2e_key alt+s
e2e_wait_window Info_Form >/dev/null
e2e_settle
e2e_key Return
e2e_wait_gone Info_Form
e2e_settle

# A third letter for the two-letter field; a letter the file cannot hold.
e2e_type "abc"
e2e_key Tab
e2e_type "Ł"
# The memo, back past the first field: 52 words of five characters, the
# last five past the 255 kept.
e2e_key shift+Tab shift+Tab
e2e_type "$(printf 'word %.0s' $(seq 1 52))"
# The Internet address, which selects its text as the keyboard enters it.
e2e_key shift+Tab
e2e_type "me@example.org"
e2e_key Tab shift+Tab
e2e_settle
e2e_key Tab
e2e_settle 1
e2e_key ctrl+q
e2e_wait_window Save_Form >/dev/null
e2e_settle 1
kill -USR1 "$listener"
wait "$listener" || e2e_fail "the listener failed: $(cat "$E2E_WORK/events.err")"

# The form and the Save dialog, hidden when the listener met them, are
# shown and visible to it now; the splash, gone, is neither.
for window in 'frame "Kelto Application Generator" showing visible' 'dialog "Save Application" showing visible'; do
  grep -qxF "state $window" "$E2E_WORK/events" ||
    e2e_fail "the listener's view lacks '$window':
$(grep '^state' "$E2E_WORK/events")"
done

# Three dialogs came and went, the notice in the place of the Save
# dialog, and the Save dialog is up again: each field and label of the form
# said so as they did.
for control in 'text "Handle"' 'text "Why r u special"' 'label "Close Mivrel"' 'push button "Options"'; do
  said=$(details object:state-changed:sensitive "$control")
  [ "$said" = "0 1 0 1 0 1 0" ] ||
    e2e_fail "$control said sensitive '$said', not '0 1 0 1 0 1 0'"
done
said=$(details object:state-changed:editable 'text "Handle"')
[ "$said" = "0 1 0 1 0 1 0" ] || e2e_fail "the field Handle said editable '$said', not '0 1 0 1 0 1 0'"

# What became of the keys, said as they were typed; once the keyboard has
# left the field, its own description is back.
said=$(texts object:property-change:accessible-description 'text "Two Letter Abv"')
[ "$said" = "Not typed: the field is full, it holds at most 2 characters.
At most 2 characters, capital letters only." ] ||
  e2e_fail "the two-letter field said, of the third letter: $said"
# (Handle's own description is empty.)
said=$(texts object:property-change:accessible-description 'text "Handle"' | paste -sd '|')
[ "$said" = "Ł is not in the file's character set: the field holds a question mark in its place.|" ] ||
  e2e_fail "the field Handle said, of the letter Ł: $said"
# The memo, from where the file stops: 51 words of five characters fill
# the 255 bytes; the 52nd is dimmed from the memo's tenth line on (the
# memo shows a few words a line).
said=$(texts object:property-change:accessible-description 'text "Why r u special"')
case $said in
  "From line "*", character "*" on, the text is dimmed and will not be saved: "*) ;;
  *) e2e_fail "the memo said '$said' as the text went past what the file keeps" ;;
esac
[ "$(printf '%s\n' "$said" | wc -l)" = 1 ] || e2e_fail "the memo said more than once where its cut is:
$said"

# The Internet address's selection is told with its focus, not once more
# on its own, as Tab enters it; nor its going, as Tab leaves it.
! grep -F 'object:text-selection-changed' "$E2E_WORK/events" | grep -qF 'text "I-Net Address"' ||
  e2e_fail "the Internet address told of its selection on its own as Tab entered or left it"

e2e_settle
e2e_key Escape
e2e_expect_exit 0
