# Under a window manager, as on a desktop: the fill-in notice stands
# centred, and the error box of a failed save shows its whole caption, in
# the middle of the Save dialog it reports from, with a second line that
# names the file and the system's reason; one task-list entry throughout.

e2e_wait_window App_Form >/dev/null
e2e_settle
e2e_key Return
form=$(e2e_wait_window Main_Form)
e2e_wait_gone App_Form
e2e_settle
e2e_type "ab"

# "Save" with fields empty: the notice.
e2e_key ctrl+q
e2e_wait_window Save_Form >/dev/null
e2e_settle
e2e_key alt+s
info=$(e2e_wait_window Info_Form)
e2e_settle
e2e_expect_frame_centred "$info"
e2e_expect_one_task_entry
e2e_key Return
e2e_wait_gone Info_Form
e2e_settle

# Every field filled, but a folder stands where the file goes.
e2e_key ctrl+a BackSpace
e2e_type_applicant
mkdir "$E2E_APP_DIR/AB_KELTO.APP"
e2e_key ctrl+q
save=$(e2e_wait_window Save_Form)
e2e_settle
e2e_key alt+s
box=$(e2e_wait_window "$TITLE")
e2e_settle
e2e_expect_shown Main_Form Save_Form "$TITLE"
e2e_expect_one_task_entry
e2e_expect_caption_whole "$box"

# In the middle of the Save dialog, within a pixel.
e2e_frame "$save"; sx=$((FX * 2 + FW)); sy=$((FY * 2 + FH))
e2e_frame "$box"; bx=$((FX * 2 + FW)); by=$((FY * 2 + FH))
[ $((bx - sx)) -ge -2 ] && [ $((bx - sx)) -le 2 ] && [ $((by - sy)) -ge -2 ] && [ $((by - sy)) -le 2 ] ||
  e2e_fail "the error box's frame $FW x $FH at $FX,$FY is not over the Save dialog's middle"

# What it says, as a screen reader reads it: the message, then the file.
first='  label "File access denied."'
second="  label \"Could not write $E2E_APP_DIR/AB_KELTO.APP: Is a directory\""
waited=0
until e2e_a11y_tree "$TITLE" >"$E2E_WORK/tree" 2>&1 &&
      grep -qxF "$first" "$E2E_WORK/tree" && grep -qxF "$second" "$E2E_WORK/tree"; do
  sleep 0.2; waited=$((waited + 2))
  [ "$waited" -lt $((E2E_TIMEOUT * 10)) ] ||
    e2e_fail "the error box does not read '$first' and '$second': $(cat "$E2E_WORK/tree")"
done

# Answered, the Save dialog has the keyboard again: "Dont Save" leaves.
e2e_key Return
e2e_wait_gone "$TITLE"
e2e_expect_one_task_entry
e2e_settle
e2e_key alt+d
e2e_expect_exit 0
