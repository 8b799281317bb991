#!/bin/bash
# The whole program under Wine, driven from outside as a user drives it,
# with the keyboard and the mouse:
#   e2e_save.sh WINE PREFIX KELTO_EXE WORK_FOLDER [LINUX_KELTO]
# run on an X server of its own (xvfb-run, see CMakeLists.txt). Fills the
# form, ticks options, saves and compares the file byte for byte, and with
# the file the Linux program saves for the same keys, when it is given;
# then a save refused because a folder has the file's name shows the error
# box, and the Save dialog stays up until Escape leaves without saving.
set -eu
wine=$1 prefix=$2 exe=$3 work=$4 linux=${5:-}
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
server=$(command -v wineserver || echo /usr/lib/wine/wineserver64)
[ -x "$server" ] || server=/usr/lib/wine/wineserver64
TITLE="Kelto Application Generator"
TIMEOUT=${E2E_TIMEOUT:-60}

fail() { echo "FAIL: $*" >&2; import -window root "$work/failure.png" 2>/dev/null || true; exit 1; }
log() { echo "[e2e $(date +%T)] $*"; }

# Waits until `count` visible windows carry the name.
wait_windows()
{
  local name=$1 count=$2 i
  for ((i = 0; i < TIMEOUT * 10; i++)); do
    [ "$(xdotool search --onlyvisible --name "^$name\$" 2>/dev/null | wc -l)" -eq "$count" ] && return 0
    sleep 0.1
  done
  fail "no $count visible window(s) named \"$name\""
}

# Waits until the program has ended.
wait_end()
{
  local i
  for ((i = 0; i < TIMEOUT * 10; i++)); do
    kill -0 "$pid" 2>/dev/null || { wait "$pid" || fail "kelto.exe ended with $?"; return 0; }
    sleep 0.1
  done
  fail "kelto.exe did not end"
}

keys() { xdotool key --delay 120 "$@"; sleep 0.5; }
type_text() { xdotool type --delay 60 "$1"; sleep 0.3; }

start()
{
  if [ "${1:-}" = linux ]; then
    (cd "$work/linux" && exec ./kelto >kelto.log 2>&1) &
  else
    "$wine" "$work/kelto.exe" >"$work/kelto.log" 2>&1 &
  fi
  pid=$!
  wait_windows "$TITLE" 1
  sleep 1
  # A click on the middle of the splash picture, in the middle of the screen.
  local geometry
  geometry=$(xdotool getdisplaygeometry)
  xdotool mousemove $((${geometry% *} / 2)) $((${geometry#* } / 2)) click 1
  sleep 1.5
}

"$server" -k 2>/dev/null || true
"$server" -w 2>/dev/null || true
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1
"$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1
"$server" -w 2>/dev/null || true
rm -rf "$work" && mkdir -p "$work" && cp "$exe" "$work/kelto.exe"

# A complete application with options, typed and saved by keyboard.
fill_and_save()
{
# The keyboard is in the first field; Tab goes through them in order.
type_text "ab"; keys Tab
type_text "Zed"; keys Tab
type_text "Ann Bell"; keys Tab
type_text "1 Main St"; keys Tab
type_text "Springfield"; keys Tab
type_text "il"; keys Tab
type_text "627019"; keys Tab       # the zip keeps five digits
type_text "555-0100"; keys Tab
type_text "555-0199"; keys Tab
type_text "ab@example.org"; keys Tab
type_text "Likes art"; keys Return
type_text "and code"
# Options: OK has the keyboard; Tab reaches the tabs, then the page.
keys alt+o
wait_windows Options 1
keys Tab Tab space                 # "ASCII"
keys shift+Tab Right Tab Tab space # "Music", then "MOD"
keys shift+Tab shift+Tab Right Right Right Tab # "Distro", the board's name
type_text "Dark Star"
keys shift+Tab shift+Tab Return    # the tabs, OK
wait_windows Options 0
# Ctrl+Q opens the Save dialog, where Return saves.
keys ctrl+q
sleep 1
keys Return
wait_end
}

log "a complete application with options, saved by keyboard"
start
fill_and_save
expected=$(printf '%s\r\n' "2 letter abv: AB" "Handle: Zed" "Name: Ann Bell" "Address: 1 Main St" \
  "City: Springfield" "State: IL" "Zip: 62701" "Voice Phone: 555-0100" "Data Phone: 555-0199" \
  "Why R U Special: " "Likes art" "and code" "" "I-Net Address: ab@example.org" "ASCII " "MOD " \
  "bbs name: Dark Star" | od -An -c)
[ -f "$work/AB_KELTO.APP" ] || fail "no AB_KELTO.APP beside kelto.exe: $(ls "$work")"
actual=$(od -An -c "$work/AB_KELTO.APP")
[ "$actual" = "$expected" ] || fail "AB_KELTO.APP holds
$actual
instead of
$expected"

if [ -n "$linux" ] && [ -x "$linux" ]; then
  log "the same keys in the Linux program ($linux)"
  mkdir -p "$work/linux"
  cp "$linux" "$work/linux/kelto"
  start linux
  fill_and_save
  cmp "$work/AB_KELTO.APP" "$work/linux/AB_KELTO.APP" || fail "kelto.exe and the Linux program saved different files"
  rm -rf "$work/linux"
else
  log "no Linux program at \"$linux\": its file is not compared"
fi

log "a folder of the file's name: the box, then Escape leaves without saving"
rm "$work/AB_KELTO.APP"
mkdir "$work/AB_KELTO.APP"
start
type_text "ab"; for field in Zed Ann 1 City il 62701 555 556 x@y; do keys Tab; type_text "$field"; done
keys Tab; type_text "memo"
keys ctrl+q
sleep 1
keys Return
# The error box, titled as the program, beside the form.
wait_windows "$TITLE" 2
import -window root "$work/error_box.png" 2>/dev/null || true
keys Return
wait_windows "$TITLE" 1
# The Save dialog is still up: Escape leaves without saving.
kill -0 "$pid" 2>/dev/null || fail "the program ended after the failed save"
keys Escape
wait_end
[ -d "$work/AB_KELTO.APP" ] || fail "the folder AB_KELTO.APP was replaced"
[ "$(ls -A "$work/AB_KELTO.APP")" = "" ] || fail "something was written into the folder AB_KELTO.APP"
[ "$(ls "$work")" = "$(printf '%s\n' AB_KELTO.APP error_box.png kelto.exe kelto.log)" ] \
  || fail "the folder holds $(ls "$work")"
"$server" -w 2>/dev/null || true
log "passed"
