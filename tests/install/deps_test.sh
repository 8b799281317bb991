#!/usr/bin/env bash
# make with Debian packages missing, run by a user who is neither root nor
# has sudo: it names the missing packages and the command that installs
# them, then stops, having tried to install nothing.
#   deps_test.sh SOURCE_DIR
set -uo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# A folder that the user may read, with the Makefile alone, and a PATH with
# only the tools that make's package check uses: no sudo, no apt-get.
chmod 755 "$work"
mkdir "$work/src" "$work/bin"
cp "$source/Makefile" "$work/src/"
for tool in sh make dpkg-query grep id; do
  ln -s "$(command -v "$tool")" "$work/bin/$tool"
done

missing="kelto-absent-one kelto-absent-two"
run=(env -i PATH="$work/bin" HOME="$work" make --no-print-directory -C "$work/src" deps
     PACKAGES="make $missing")
if [ "$(id -u)" = 0 ]; then
  run=(setpriv --reuid=nobody --regid=nogroup --clear-groups "${run[@]}")
fi
"${run[@]}" >"$work/out" 2>"$work/err"
status=$?

[ "$status" != 0 ] || fail "make went on with packages missing"
cat >"$work/expected" <<'TEXT'
Missing Debian packages: kelto-absent-one kelto-absent-two
Neither root nor sudo is at hand to install them. As root, run:
  apt-get update && apt-get install -y --no-install-recommends kelto-absent-one kelto-absent-two
then run make again.
TEXT
head -n 4 "$work/err" | cmp -s - "$work/expected" ||
  fail "make said: $(cat "$work/err")"
[ ! -s "$work/out" ] || fail "make printed: $(cat "$work/out")"
echo "deps: ok"
