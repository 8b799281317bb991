# Under a window manager: the two dialogs with a caption bar, Options and
# the notice, tell the manager that they are dialogs that cannot be
# minimised or maximised (their type first, their Motif functions and
# decorations, a size that cannot change), so that it offers neither; a
# manager that minimises one all the same (openbox, which offers it on every
# dialog) leaves nothing gone: the dialog comes back at once, with the form
# under it, and it is still the window the keyboard goes to.

# Fails unless window W (called NAME) tells the manager what it is.
expect_told() { # W NAME
  local w=$1 name=$2 type motif flags functions decorations normal
  type=$(e2e_value "read the type of $name" xprop -id "$w" _NET_WM_WINDOW_TYPE)
  type=${type#*= }
  [ "${type%%,*}" = _NET_WM_WINDOW_TYPE_DIALOG ] || e2e_fail "$name is not a dialog first: $type"
  motif=$(e2e_value "read the Motif hints of $name" xprop -id "$w" _MOTIF_WM_HINTS)
  read -r flags functions decorations _ <<<"$(printf '%s\n' "${motif#*= }" | tr -d ',')"
  # The functions named: with the bit "all" (1) the ones taken away, else
  # the ones given; minimise is 8, maximise 16.
  [ $((flags & 1)) = 1 ] || e2e_fail "$name names no Motif functions: $motif"
  if [ $((functions & 1)) = 1 ]; then
    [ $((functions & 24)) = 24 ] || e2e_fail "$name leaves minimise or maximise among its Motif functions: $motif"
  else
    [ $((functions & 24)) = 0 ] || e2e_fail "$name names minimise or maximise among its Motif functions: $motif"
  fi
  # The decorations, where named: the minimise box is 32, the maximise box 64.
  if [ $((flags & 2)) = 2 ] && [ $((decorations & 1)) = 0 ]; then
    [ $((decorations & 96)) = 0 ] || e2e_fail "$name asks for a minimise or maximise box: $motif"
  fi
  normal=$(e2e_value "read the size hints of $name" xprop -id "$w" WM_NORMAL_HINTS)
  local min max
  min=$(printf '%s\n' "$normal" | sed -n 's/.*minimum size: //p')
  max=$(printf '%s\n' "$normal" | sed -n 's/.*maximum size: //p')
  [ -n "$min" ] && [ "$min" = "$max" ] || e2e_fail "$name can change its size: $normal"
}

# Fails when the manager lets window W (called NAME) be maximised, or, where
# it lets it be minimised, when a minimise takes it or the form away.
expect_stays() { # W NAME
  local w=$1 name=$2 actions
  actions=$(e2e_value "read what the manager allows $name" xprop -id "$w" _NET_WM_ALLOWED_ACTIONS)
  case $actions in
    *_NET_WM_ACTION_MAXIMIZE*) e2e_fail "the manager lets $name be maximised: $actions" ;;
  esac
  # Asked as a task list or a caption button asks it (WM_CHANGE_STATE).
  xdotool windowminimize "$w" || e2e_fail "cannot ask for $name to be minimised"
  e2e_settle 1
  e2e_expect_shown Main_Form "$name"
  e2e_wait_active "$name"
}

form=$(e2e_begin)
e2e_settle

e2e_key alt+o
options=$(e2e_wait_window Options_Form)
e2e_settle
expect_told "$options" Options_Form
expect_stays "$options" Options_Form
# Still the dialog it was: Return presses its OK, and the form comes back.
e2e_key Return
e2e_wait_gone Options_Form
e2e_wait_active Main_Form

e2e_key ctrl+q
e2e_wait_window Save_Form >/dev/null
e2e_settle
e2e_key alt+s
notice=$(e2e_wait_window Info_Form)
e2e_settle
expect_told "$notice" Info_Form
expect_stays "$notice" Info_Form
e2e_key Return
e2e_wait_gone Info_Form
e2e_wait_active Main_Form
e2e_expect_shown Main_Form
