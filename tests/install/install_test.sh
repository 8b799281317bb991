#!/usr/bin/env bash
# Installs the program into a fresh prefix and checks what a desktop finds there.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# The install writes nothing into the build folder but CMake's own list of
# what it installed.
touch "$prefix/before"
cmake --install "$build" --prefix "$prefix/with space" >/dev/null
root="$prefix/with space"
written=$(find "$build" -maxdepth 1 -type f -newer "$prefix/before" ! -name 'install_manifest*.txt')
[ -z "$written" ] || fail "the install wrote into the build folder: $written"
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
# A staged install (DESTDIR) puts everything under the stage, and the entry
# names the program where it will be once the stage is copied into place.
DESTDIR="$prefix/stage" cmake --install "$build" --prefix /opt/kelto >/dev/null
[ -x "$prefix/stage/opt/kelto/bin/kelto" ] || fail "staged bin/kelto missing"
grep -qx 'Exec="/opt/kelto/bin/kelto"' "$prefix/stage/opt/kelto/share/applications/kelto.desktop" ||
  fail "the staged entry does not name /opt/kelto/bin/kelto"
echo "install: ok"
