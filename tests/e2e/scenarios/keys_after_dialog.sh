# Keys typed at once after a dialog closes go to the form, every one: after
# Return on the Options dialog's OK, and after Alt+R, the Save dialog's
# "&Return to App", each typed as a user does and then a millisecond apart,
# the first of them while the X server still sends keys to the dialog. The
# form's memo gets every text, and the file has them; once the form has the
# keyboard again no client holds it. mutter and weston hand the keyboard on
# by themselves once the dialog has gone, and may give it to no window for
# that moment, where a key typed a millisecond after the closing one reaches
# no program at all: under them the keys are typed as a user does, each
# after the one before has been handled; under openbox a millisecond apart.

# Presses the key that closes the dialog up and types the text after it, a
# millisecond apart under openbox.
close_and_type()
{
  local key=$1 text=$2
  if [ "${E2E_WM:-}" != openbox ]; then
    e2e_key "$key"
    e2e_type "$text"
    return
  fi
  local keys=("$key") i
  for ((i = 0; i < ${#text}; i++)); do
    case ${text:i:1} in
      " ") keys+=(space) ;;
      "!") keys+=(exclam) ;;
      *) keys+=("${text:i:1}") ;;
    esac
  done
  DISPLAY=${E2E_INPUT_DISPLAY:-$DISPLAY} xdotool key --delay 1 "${keys[@]}" ||
    e2e_fail "cannot press $key and type '$text'"
}

e2e_wait_window App_Form >/dev/null
e2e_settle
e2e_key Return
e2e_wait_active Main_Form
e2e_type_applicant

e2e_key alt+o
e2e_wait_active Options_Form
e2e_settle
e2e_key Return
e2e_type " 1st!"
e2e_wait_gone Options_Form
e2e_wait_active Main_Form

e2e_key ctrl+q
e2e_wait_active Save_Form
e2e_settle
e2e_key alt+r
e2e_type " 2nd!"
e2e_wait_gone Save_Form
e2e_wait_active Main_Form
e2e_expect_keyboard_free

e2e_key alt+o
e2e_wait_active Options_Form
e2e_settle
close_and_type Return " 3rd!"
e2e_wait_gone Options_Form
e2e_wait_active Main_Form

e2e_key ctrl+q
e2e_wait_active Save_Form
e2e_settle
close_and_type alt+r " 4th!"
e2e_wait_gone Save_Form
e2e_wait_active Main_Form
e2e_expect_keyboard_free

e2e_key ctrl+q
e2e_wait_active Save_Form
e2e_settle
e2e_key alt+s
e2e_expect_exit 0

e2e_applicant_lines | sed 's/^and tunes\r$/and tunes 1st! 2nd! 3rd! 4th!\r/' >"$E2E_WORK/expected"
e2e_expect_only_file AB_KELTO.APP "$E2E_WORK/expected"
