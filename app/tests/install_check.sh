#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the desktop files:
# the entry validates, and the file types map .wrk to ours, .mid to audio/midi
# through each way xdg-mime answers: File::MimeInfo's mimetype outside a
# known desktop, GLib's gio on a GNOME one (when installed, as on a desktop).
# Never the file command, which knows nothing of installed MIME packages.
set -euo pipefail
build=$1
source "$(dirname "$0")/../../tools/need.sh"
need_tool desktop-file-validate desktop-file-utils
need_tool update-mime-database shared-mime-info
need_tool xdg-mime xdg-utils
need_tool mimetype libfile-mimeinfo-perl
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
share=$prefix/share
desktop-file-validate "$share/applications/fretmora.desktop"
grep -q '^Exec=fretmora %F$' "$share/applications/fretmora.desktop"
for style in Rock Shuffle "Bossa Nova"; do
  test -s "$share/fretmora/Beatwright/$style.mid"
done
for size in 16 32 48 128; do
  test -s "$share/icons/hicolor/${size}x${size}/apps/fretmora.png"
done
export XDG_DATA_DIRS="$share:/usr/share" XDG_DATA_HOME="$prefix/nohome"
update-mime-database "$share/mime"
printf 'TARVELIN\032rest' > "$prefix/song.wrk"
printf 'MThd\0\0\0\6\0\0\0\1\0\140' > "$prefix/song.mid"
printf 'styles\\Rock\r\n1 Beat\r\n' > "$prefix/drums.bwx"
# The desktop xdg-mime takes its backend from: X-Generic asks mimetype,
# GNOME asks gio.
desktops=(X-Generic)
command -v gio >/dev/null 2>&1 && desktops+=(GNOME)
bad=0
for desktop in "${desktops[@]}"; do
  wrk=$(XDG_CURRENT_DESKTOP=$desktop xdg-mime query filetype "$prefix/song.wrk")
  mid=$(XDG_CURRENT_DESKTOP=$desktop xdg-mime query filetype "$prefix/song.mid")
  bwx=$(XDG_CURRENT_DESKTOP=$desktop xdg-mime query filetype "$prefix/drums.bwx")
  echo "$desktop: wrk: $wrk, mid: $mid, bwx: $bwx"
  [ "${wrk%%;*}" = application/x-fretmora-song ] || bad=1
  [ "${bwx%%;*}" = application/x-fretmora-beatwright ] || bad=1
  [ "${mid%%;*}" = audio/midi ] || bad=1
done
exit $bad
