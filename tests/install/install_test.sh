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
# Strict: a finding of any severity but the pedantic fails, save those
# accepted here by name, each for its reason:
#   url-homepage-missing     the program has no homepage to name.
#   unknown-tag developer    AppStream before 1.0 does not know the tag yet
#                            that names the developer, which 1.0 asks for.
accepted=("url-homepage-missing")
case $(appstreamcli --version) in
  *" 0."*) accepted+=("unknown-tag developer") ;;
esac
# Runs the validation COMMAND...; fails on a finding not accepted.
validate()
{
  local out finding rest extra=
  out=$("$@" 2>&1) && return 0
  while read -r _ _ finding rest; do
    [ -n "$rest" ] && finding="$finding $rest"
    printf '%s\n' "${accepted[@]}" | grep -qxF -- "$finding" || extra="$extra; $finding"
  done < <(printf '%s\n' "$out" | grep -E '^ *[EWI]: ')
  [ -z "$extra" ] && printf '%s\n' "$out" | grep -qE '^ *[EWI]: ' ||
    fail "AppStream metadata does not validate (${extra#; }): $out"
}
validate appstreamcli validate --no-net --strict "$metainfo"
validate appstreamcli validate-tree --no-net --strict "$root"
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
