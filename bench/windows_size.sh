#!/bin/sh
# The Windows program's size: kelto.exe, statically linked, one file, at most
# 2 MiB. Usage: bench/windows_size.sh BUILD_DIR (the Windows build, made by
# make windows). Where the Windows build makes no program yet (no windows/
# folder in the source), the line says so and nothing fails.
build=${1:?usage: windows_size.sh BUILD_DIR}
budget=$((2 * 1024 * 1024))
exe=$build/kelto.exe
echo "Windows program ($exe)"
if [ ! -f "$exe" ]; then
  if [ -d "$(dirname "$0")/../windows" ]; then
    echo "FAIL  kelto.exe was not built"
    exit 1
  fi
  echo "NOT MEASURED  the Windows build makes no kelto.exe yet"
  exit 0
fi
size=$(stat -c %s "$exe")
if [ "$size" -le "$budget" ]; then verdict=PASS; else verdict=FAIL; fi
awk -v v="$verdict" -v s="$size" 'BEGIN { printf "%s  kelto.exe: %d bytes (%.2f MiB), budget <= 2 MiB\n", v, s, s / 1048576 }'
[ "$verdict" = PASS ]
