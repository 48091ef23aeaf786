#!/usr/bin/env bash
# The installed player opening a play list from its command line, as a
# desktop file manager starts it: `carouset list.ply` on a virtual X server,
# Space plays the selected first entry to the software synthesizer, and a
# screenshot is taken while it plays (left in the build folder as
# carouset-playing.png). The synthesizer renders into a wave file here in
# place of the sound card, which must hold the entry's notes and nothing of
# the second entry's when the first has ended.
set -euo pipefail
build=$1
source "$(cd "$(dirname "$0")" && pwd)/xvfb_common.sh"

# Four quarter notes (octal note numbers) at 120 beats a minute, two
# seconds: a Standard MIDI File of one track, 480 ticks a beat.
song() {
  local n body='\0\377\121\3\7\241\40'
  for n in "$@"; do body+="\\0\\220\\$n\\144\\203\\140\\200\\$n\\100"; done
  printf "MThd\\0\\0\\0\\6\\0\\0\\0\\1\\1\\340MTrk\\0\\0\\0\\57$body\\0\\377\\57\\0"
}
xvfb_prepare() {
  song 074 100 103 110 >"$prefix/songs/first.mid"
  song 060 060 060 060 >"$prefix/songs/second.mid"
  printf '%s\r\n' "first.mid" "second.mid" >"$prefix/songs/list.ply"
  # The output port the main program's first start would have chosen, and
  # the synthesizer writing what it plays into a file.
  cat >"$prefix/config/VNXSEQ.INI" <<INI
[MIDI Output Devices]
0=Fretmora Synth
MaxOutPort=0
[Synth]
Audio=file
File=$prefix/synth.wav
INI
}
xvfb_enter "$0" "$@"

cd "$prefix/songs"
"$prefix/bin/carouset" list.ply >"$prefix/carouset.log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
win=$(main_window list)
xdotool windowfocus --sync "$win"
sleep 1
xdotool key space
sleep 1
shot "$build/carouset-playing.png"
# Both entries end after four seconds; then File > Exit closes the player,
# and with it the synthesizer, which completes its file.
sleep 4
xdotool windowfocus --sync "$win"
xdotool key alt+f
sleep 0.5
xdotool key x
for _ in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
if kill -0 $pid 2>/dev/null; then
  echo "the player did not close on File > Exit"; cat "$prefix/carouset.log"; exit 1
fi
if [ ! -s "$prefix/synth.wav" ]; then
  echo "the synthesizer wrote no file"; ls -la "$prefix"; cat "$prefix/carouset.log"; exit 1
fi
# The notes' attacks, where the loudness of 10-ms blocks grows by a third
# within 30 ms: the first entry's four half a second apart, then the
# second entry's four (a loaded machine may send a note a little late).
/usr/bin/python3 - "$prefix/synth.wav" <<'PY'
import array, sys, wave
w = wave.open(sys.argv[1])
rate, frames = w.getframerate(), w.getnframes()
samples = array.array("h", w.readframes(frames))
block = rate // 100
peaks = [max((abs(x) for x in samples[2 * i:2 * (i + block)]), default=0) for i in range(0, frames, block)]
attacks = [i * 0.01 for i in range(3, len(peaks)) if peaks[i] > 400 and peaks[i] > 1.3 * peaks[i - 3] + 100]
# One attack may show in two blocks: keep the first of each run.
onsets = [t for k, t in enumerate(attacks) if k == 0 or t - attacks[k - 1] > 0.1]
print("attacks at", " ".join("%.2f" % t for t in onsets))
if len(onsets) < 8:
    sys.exit("expected the eight notes of both entries")
for first in (0, 4):
    gaps = [onsets[first + k + 1] - onsets[first + k] for k in range(3)]
    if any(abs(g - 0.5) > 0.15 for g in gaps):
        sys.exit("an entry's notes are not half a second apart: %s" % gaps)
if onsets[4] - onsets[3] < 0.4:
    sys.exit("the second entry started before the first had ended")
PY
echo "carouset: list.ply opened from the command line, both entries played to the synthesizer; screenshot $build/carouset-playing.png"
