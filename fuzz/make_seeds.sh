#!/bin/sh
# Makes the seed inputs of the fuzz targets in corpus/ (run at development
# time; the files are kept in the repository). Inputs that the fuzzer finds
# later are kept beside these, and crashes in crashes/.
#
# sheet_sequence: one byte per step, "f" fill every field (then a length
# byte and the abbreviation), "a" set one field (its number - 1, then a
# text), "s" set one slot (its number - 1, a byte whose bit 0 keeps the
# slot's own caption and whose (byte >> 1) % 3 gives no mark, "X", or a
# text), "c" commit, "w" save. A text is a 16-bit little-endian length,
# with the top bit set meaning "the next byte, that many times".
#
# file_name: a length byte, the abbreviation, the program's path.
set -eu
cd "$(dirname "$0")"
s=corpus/sheet_sequence
n=corpus/file_name
mkdir -p "$s" "$n"

repeat() { printf "%${2}s" "" | tr ' ' "$1"; }
every_slot() { i=0; while [ $i -lt 24 ]; do printf "s\\$(printf %03o $i)$1"; i=$((i + 1)); done; }

printf 'f\002ABw' > $s/complete_save
{ printf 'f\002AB'; every_slot '\003'; printf 'cw'; } > $s/all_slots_checked
printf 'f\001Aa\003\054\201mw' > $s/field_of_300
{ printf 'f\002AZa\011\000\001'; repeat a 254; printf '\r\nw'; } > $s/memo_cut_between_cr_and_lf
printf 'f\002A/w' > $s/abbreviation_with_slash
printf 'f\002..w' > $s/abbreviation_dots
printf 'f\002A\177w' > $s/abbreviation_with_delete
printf 'f\000a\000\002\000A:w' > $s/abbreviation_with_colon
printf 'f\000a\000\365\200Zw' > $s/longest_name
printf 'f\000a\000\366\200Zw' > $s/name_too_long
{ printf 'f\002AB'; every_slot '\003'; printf 'cwcwf\002CDw'; } > $s/commit_twice_and_two_files
{ printf 'f\002AB'; every_slot '\003'; printf 'cw'; every_slot '\001'; printf 'cw'; } > $s/shorter_file_over_longer
printf 'wf\000w' > $s/incomplete
printf 'f\002ABs\022\005\001\000Xs\023\005\001\000xs\000\004\004\000Mine\001\000Xcw' > $s/typed_x_kept

printf '\002AB/opt/kelto/kelto' > $n/plain
printf '\001Akelto' > $n/no_folder
printf '\002AB' > $n/no_path
printf '\003..//x/y/kelto' > $n/parent_folder
printf '\002A\\/p/kelto' > $n/backslash
printf '\002C:/p/kelto' > $n/colon
printf '\002A\000/p/kelto' > $n/nul
printf '\002\351A/p/kelto' > $n/eight_bit
printf '\001*/a/b/c/kelto' > $n/star
printf '\001\177/a/kelto' > $n/delete_character
printf '\002A|/opt//kelto/' > $n/folder_path
{ printf '\365'; repeat A 245; printf '/p/kelto'; } > $n/longest_name
{ printf '\366'; repeat A 246; printf '/p/kelto'; } > $n/name_too_long
