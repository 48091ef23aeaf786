#!/usr/bin/env bash
# Keeps the order of a library's rooms. The library's rooms.txt lists, lowest
# room first, one line a room:
#
#     room: rooms whose headers it may include
#
# A room is a folder of the library, or a folder inside one named by its
# path ("console/kit": the inner room of a view folder); "." is the
# library's own top folder and
# ".:GLOB" only those of its headers whose names match GLOB; "*" allows
# every room. A room always includes its own headers. Every header of a
# library is named without its folder, so an include is placed by the room
# that holds a header of that name. Prints each include that breaks the
# order, as file:line: text, and fails when there is one; prints nothing when
# the order holds.
# Usage: rooms.sh LIBRARY-FOLDER...
set -uo pipefail

# check_library <folder>
check_library() {
  local lib=${1%/}
  local rules="$lib/rooms.txt"
  if [ ! -f "$rules" ]; then
    echo "$lib: no rooms.txt" >&2
    return 1
  fi
  # Every header of the library with its room: "room<TAB>name".
  local table
  table=$(
    for f in "$lib"/*.h; do [ -e "$f" ] && printf '.\t%s\n' "${f##*/}"; done
    # Rooms may nest: a room inside a room is named by its path ("console/kit").
    while IFS= read -r room; do
      for f in "$lib/$room"/*.h; do [ -e "$f" ] && printf '%s\t%s\n' "$room" "${f##*/}"; done
    done < <(cd "$lib" && find . -mindepth 1 -type d \( -name tests -prune -o -print \) | sed 's|^\./||' | sort))
  local status=0 line room allowed sources f
  while IFS= read -r line; do
    line=${line%%#*}
    [[ $line == *:* ]] || continue
    room=$(sed -E 's/^[[:space:]]*([^:[:space:]]+)[[:space:]]*:.*/\1/' <<<"$line")
    allowed=${line#*:}
    [[ $room == . ]] && room=.
    sources=()
    local dir="$lib"
    [ "$room" = . ] || dir="$lib/$room"
    if [ ! -d "$dir" ]; then
      echo "$rules: no room $room" >&2
      status=1
      continue
    fi
    for f in "$dir"/*.h "$dir"/*.cpp; do [ -e "$f" ] && sources+=("$f"); done
    [ ${#sources[@]} -gt 0 ] || continue
    printf '%s\n' "$table" | awk -v room="$room" -v allowed="$allowed" '
      BEGIN {
        n = split(allowed, a, /[ \t]+/)
        for (i = 1; i <= n; i++) if (a[i] != "") ok[a[i]] = 1
      }
      # A room allowed whole, or the top folder allowed by a pattern.
      function may(r, name,   k, g) {
        if (r == room || ("*" in ok) || (r in ok)) return 1
        if (r != ".") return 0
        for (k in ok) {
          if (substr(k, 1, 2) != ".:") continue
          g = substr(k, 3)
          gsub(/\./, "\\.", g); gsub(/\*/, ".*", g); gsub(/\?/, ".", g)
          if (name ~ ("^" g "$")) return 1
        }
        return 0
      }
      FNR == NR { split($0, p, "\t"); where[p[2]] = p[1]; next }
      /^[ \t]*#[ \t]*include[ \t]*["<]/ {
        name = $0
        sub(/^[ \t]*#[ \t]*include[ \t]*["<]/, "", name)
        sub(/[">].*$/, "", name)
        sub(/^.*\//, "", name)
        if (!(name in where)) next     # a header of another library
        if (!may(where[name], name)) { print FILENAME ":" FNR ": " $0; bad = 1 }
      }
      END { exit bad }' - "${sources[@]}" || status=1
  done <"$rules"
  return $status
}

[ $# -gt 0 ] || { echo "usage: $0 LIBRARY-FOLDER..." >&2; exit 2; }
status=0
for lib in "$@"; do check_library "$lib" || status=1; done
exit $status
