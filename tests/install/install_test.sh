#!/usr/bin/env bash
# Installs the program into a fresh prefix and checks what a desktop finds there.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$prefix/with space" >/dev/null
root="$prefix/with space"
[ -x "$root/bin/kelto" ] || fail "bin/kelto missing"
entry="$root/share/applications/kelto.desktop"
[ -f "$entry" ] || fail "desktop entry missing"
desktop-file-validate "$entry" || fail "desktop entry does not validate"
grep -qx "Exec=\"$root/bin/kelto\"" "$entry" || fail "Exec does not name the installed program: $(grep ^Exec "$entry")"
grep -qx 'Name=Kelto Application Generator' "$entry" || fail "Name is not the program's title"
# What software centres read: valid on its own, and naming the desktop entry
# installed beside it.
metainfo="$root/share/metainfo/org.kelto.generator.metainfo.xml"
[ -f "$metainfo" ] || fail "AppStream metadata missing"
appstreamcli validate --no-net --strict "$metainfo" || fail "AppStream metadata does not validate"
appstreamcli validate-tree --no-net --strict "$root" || fail "AppStream metadata does not match what is installed"
for size in 32x32 128x128; do
  icon="$root/share/icons/hicolor/$size/apps/kelto.png"
  [ -f "$icon" ] || fail "icon $size missing"
  file "$icon" | grep -q "${size/x/ x }," || fail "icon $size has the wrong size: $(file "$icon")"
done
echo "install: ok"
