#!/usr/bin/env bash
# Keeps the order of seq/'s folders (seq/README.md): song/ includes no header
# of files/, instruments/ or engine/; files/ and instruments/ include song/
# and nothing else of seq/. Every header of seq/ is named without its folder,
# so an include is placed by the folder that holds a header of that name.
# Prints each include that breaks the order, as file:line: text, and fails
# when there is one; prints nothing when the order holds.
# Usage: seq_rooms.sh [seq folder]
set -uo pipefail
seq=${1:-"$(dirname "$0")/../seq"}

# check <folder> <folders whose headers it may not include...>
check() {
  local room=$1; shift
  local sources=()
  local f
  for f in "$seq/$room"/*.h "$seq/$room"/*.cpp; do
    [ -e "$f" ] && sources+=("$f")
  done
  [ ${#sources[@]} -gt 0 ] || return 0
  local other headers=()
  for other in "$@"; do
    for f in "$seq/$other"/*.h; do
      [ -e "$f" ] && headers+=("${f##*/}")
    done
  done
  [ ${#headers[@]} -gt 0 ] || return 0
  printf '%s\n' "${headers[@]}" | awk '
    FNR == NR { barred[$0] = 1; next }
    /^[ \t]*#[ \t]*include[ \t]*["<]/ {
      name = $0
      sub(/^[ \t]*#[ \t]*include[ \t]*["<]/, "", name)
      sub(/[">].*$/, "", name)
      sub(/^.*\//, "", name)
      if (name in barred) { print FILENAME ":" FNR ": " $0; bad = 1 }
    }
    END { exit bad }' - "${sources[@]}"
}

status=0
check song files instruments engine || status=1
check files instruments engine || status=1
check instruments files engine || status=1
exit $status
