# Every window looks, pixel for pixel, as it did when the program made all
# five windows before showing the splash: the splash, the applicant form
# (with its caret shown and hidden), the Options dialog, the Save dialog and
# the fill-in notice, each as it first comes up. The sums of those pictures
# are in window_looks.expected; a failure prints the sums seen, one line a
# picture, and keeps the screenshots.

expected=$(dirname "$SCENARIO")/window_looks.expected
seen=$E2E_WORK/looks

# Appends "NAME SUM" for each distinct picture the window shows over a
# second and a half (the caret blinks in a second).
look() { # NAME WINDOW
  local i sum
  e2e_geometry "$2"
  for i in $(seq 15); do
    sum=$(e2e_sum "$2" 0 0 "$WW" "$WH")
    grep -qx "$1 $sum" "$seen" 2>/dev/null || echo "$1 $sum" >>"$seen"
    sleep 0.1
  done
}

splash=$(e2e_wait_window App_Form)
e2e_settle
look App_Form "$splash"

e2e_click "$splash" 100 100
form=$(e2e_wait_window Main_Form)
e2e_wait_gone App_Form
e2e_settle
look Main_Form "$form"

e2e_key alt+o
options=$(e2e_wait_window Options_Form)
e2e_settle
look Options_Form "$options"
e2e_key Return
e2e_wait_gone Options_Form

e2e_key ctrl+q
save=$(e2e_wait_window Save_Form)
e2e_settle
look Save_Form "$save"

e2e_key alt+s
notice=$(e2e_wait_window Info_Form)
e2e_settle
look Info_Form "$notice"

pictures() { grep -v '^#' "$1" | sort; }
if [ "$(pictures "$expected")" != "$(pictures "$seen")" ]; then
  mkdir -p "${E2E_ARTIFACTS:-$E2E_WORK}"
  echo "pictures seen:" >&2; sort "$seen" >&2
  e2e_fail "the windows do not look as they should (expected: $(pictures "$expected" | xargs))"
fi
