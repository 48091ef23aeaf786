#!/usr/bin/env bash
# The installed player as a new user meets it, on a virtual X server: Insert
# opens the Add-files box, three files of one folder go in, a drag with the
# mouse moves the first below the second, Save keeps the list, and a
# screenshot shows the window (left in the build folder as
# carouset-xvfb.png). The saved list must hold the files in their new order.
set -euo pipefail
build=$1
source "$(cd "$(dirname "$0")" && pwd)/xvfb_common.sh"
xvfb_prepare() {
  # One short note each: a Standard MIDI File of one track.
  for name in a b c; do
    printf 'MThd\0\0\0\6\0\0\0\1\1\340MTrk\0\0\0\14\0\220\74\144\140\200\74\100\0\377\57\0' >"$prefix/songs/$name.mid"
  done
}
xvfb_enter "$0" "$@"

songs=$prefix/songs
"$prefix/bin/carouset" >"$prefix/carouset.log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
win=$(main_window Untitled)
xdotool windowfocus --sync "$win"
sleep 1
xdotool key Insert
box=$(timeout 20 xdotool search --sync --onlyvisible --name 'Add files to Playlist' | head -1)
type_in_box "$box" "\"$songs/a.mid\" \"$songs/b.mid\" \"$songs/c.mid\""
xdotool windowfocus --sync "$win"

# The lines of the list: the selected end line is the band of the
# selection's colour; the three entries are the bands above it. A busy
# machine may not have drawn it yet: the screen is looked at again.
selection() {
  shot -f rawvideo -pix_fmt rgb24 "$prefix/screen.rgb"
  /usr/bin/python3 - "$prefix/screen.rgb" <<'EOF'
import sys
w, h = 800, 600
data = open(sys.argv[1], "rb").read()
def px(x, y):
    i = 3 * (y * w + x)
    return data[i], data[i + 1], data[i + 2]
# Rows where a wide run of one dark blue fills the line: the selection.
rows = []
for y in range(h):
    run = 0
    for x in range(w):
        r, g, b = px(x, y)
        run = run + 1 if (b > 100 and r < 60 and g < 60) else 0
        if run > 120:
            rows.append((y, x - run + 1))
            break
if not rows:
    sys.exit("no selected line found")
top = rows[0][0]
band = [y for y, _ in rows if y - top < 40]
height = len(band)
print(rows[0][1] + 60, top, height)
EOF
}
found=
for _ in $(seq 20); do
  found=$(selection 2>/dev/null) && break
  sleep 0.5
done
[ -n "$found" ] || { echo "no selected line found"; exit 1; }
read -r x top height <<<"$found"
line() { echo $((top - (3 - $1) * height + height / 2)); }
# Entry 1 let go on entry 3: it goes below entry 2.
xdotool mousemove "$x" "$(line 0)"
xdotool mousedown 1
xdotool mousemove "$x" $(($(line 0) + 3))
sleep 0.2
xdotool mousemove "$x" "$(line 1)"
sleep 0.2
xdotool mousemove "$x" "$(line 2)"
sleep 0.2
xdotool mouseup 1
sleep 0.5
shot "$build/carouset-xvfb.png"

xdotool key ctrl+s
save=$(timeout 20 xdotool search --sync --onlyvisible --name 'Save' | head -1)
type_in_box "$save" "$prefix/list.ply"
for _ in $(seq 50); do [ -s "$prefix/list.ply" ] && break; sleep 0.1; done
got=$(tr -d '\r' <"$prefix/list.ply")
want=$(printf '%s\n' "$songs/b.mid" "$songs/a.mid" "$songs/c.mid")
if [ "$got" != "$want" ]; then
  echo "the saved list:"; echo "$got"; echo "expected:"; echo "$want"
  exit 1
fi
echo "carouset: three files added, the first dragged below the second, saved; screenshot $build/carouset-xvfb.png"
