#!/usr/bin/env bash
# The test of one library's rooms: tools/rooms.sh passes on the library as it
# is, and fails, naming the line, on a copy where the lowest room (the first
# of rooms.txt) includes a header of a room it may not include.
# Usage: rooms_test.sh LIBRARY-FOLDER
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
lib=${1%/}
if ! out=$(bash "$here/rooms.sh" "$lib"); then
  printf '%s\n' "$out"
  echo "FAIL: $lib breaks its rooms' order"
  exit 1
fi

low=$(sed -E 's/#.*//' "$lib/rooms.txt" | grep ':' | head -n 1 | sed -E 's/^[[:space:]]*([^:[:space:]]+).*/\1/')
[ "$low" = . ] && { echo "FAIL: the lowest room of $lib is its top folder"; exit 1; }
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
(cd "$lib" && find . -path ./tests -prune -o \( -name '*.h' -o -name '*.cpp' -o -name rooms.txt \) -print0 |
  xargs -0 cp --parents -t "$copy")
target=$(ls "$copy/$low"/*.cpp "$copy/$low"/*.h 2>/dev/null | head -n 1)
[ -n "$target" ] || { echo "FAIL: room $low of $lib holds no source"; exit 1; }
# Each header of another room in turn, until one the lowest room may not
# include: the planted include must be reported.
for h in $(cd "$copy" && find . -path "./$low" -prune -o -name '*.h' -print); do
  name=${h##*/}
  cp "$target" "$target.orig"
  printf '#include "%s"\n' "$name" >>"$target"
  if ! out=$(bash "$here/rooms.sh" "$copy"); then
    if grep -q "#include \"$name\"" <<<"$out"; then
      echo "ok: $lib keeps its rooms' order; a planted include of $name in $low/ is found"
      exit 0
    fi
    printf '%s\n' "$out"
    echo "FAIL: the planted include of $name was not the line reported"
    exit 1
  fi
  mv "$target.orig" "$target"
done
echo "FAIL: no planted include in $low/ of $lib was found"
exit 1
