#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the desktop files:
# the entry validates, and the file types map .wrk to ours, .mid to audio/midi.
# Exits 77 (skipped) when the desktop tools are not installed.
set -euo pipefail
build=$1
for tool in desktop-file-validate update-mime-database xdg-mime; do
  command -v "$tool" >/dev/null || { echo "no $tool"; exit 77; }
done
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
share=$prefix/share
desktop-file-validate "$share/applications/fretmora.desktop"
grep -q '^Exec=fretmora %F$' "$share/applications/fretmora.desktop"
for size in 16 32 48 128; do
  test -s "$share/icons/hicolor/${size}x${size}/apps/fretmora.png"
done
export XDG_DATA_DIRS="$share:/usr/share" XDG_DATA_HOME="$prefix/nohome" XDG_CURRENT_DESKTOP=X-Generic
update-mime-database "$share/mime"
printf 'TARVELIN\032rest' > "$prefix/song.wrk"
printf 'MThd\0\0\0\6\0\0\0\1\0\140' > "$prefix/song.mid"
wrk=$(xdg-mime query filetype "$prefix/song.wrk")
mid=$(xdg-mime query filetype "$prefix/song.mid")
echo "wrk: $wrk, mid: $mid"
[ "${wrk%%;*}" = application/x-fretmora-song ]
[ "${mid%%;*}" = audio/midi ]
