# Shared by the player's checks on a virtual X server: sourced, never run.
# The first call (no --inside) installs the build into a fresh prefix and
# runs the calling script again inside xvfb-run; the second returns to it.
#   xvfb_enter "$0" "$build" "$@"   -> sets $prefix (inside) or exits (outside)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../../tools/need.sh"
need_tool xvfb-run xvfb
need_tool xdotool xdotool
need_tool ffmpeg ffmpeg
# Qt's X connection reads the keyboard map through libxkbcommon-x11, whose
# strndup calls name a length past the end of a reply that holds its NUL
# earlier: AddressSanitizer's strict string checks count that as an
# overflow, so they are off on the virtual server (every other check stays on).
if [ -n "${ASAN_OPTIONS:-}" ]; then
  export ASAN_OPTIONS="${ASAN_OPTIONS//strict_string_checks=1/strict_string_checks=0}"
fi

# $1 the script, $2 the build folder, $3 "--inside" and $4 the prefix when
# called again; a prepare function named xvfb_prepare (if the script has one)
# fills the prefix before the server starts.
xvfb_enter() {
  local script=$1 build=$2
  if [ "${3:-}" = --inside ]; then
    prefix=$4
    return 0
  fi
  prefix=$(mktemp -d)
  trap 'rm -rf "$prefix"' EXIT
  cmake --install "$build" --prefix "$prefix" >/dev/null
  mkdir -p "$prefix/songs" "$prefix/config"
  if declare -F xvfb_prepare >/dev/null; then xvfb_prepare; fi
  # The player draws on the virtual server, whatever platform the tests around it use.
  export FRETMORA_CONFIG_DIR="$prefix/config" FRETMORA_NO_JACK=1 XDG_RUNTIME_DIR="$prefix/run" QT_QPA_PLATFORM=xcb
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  local rc=0
  xvfb-run -a -s "-screen 0 800x600x24" bash "$script" "$build" --inside "$prefix" || rc=$?
  exit $rc
}

shot() { ffmpeg -loglevel error -y -f x11grab -video_size 800x600 -i "$DISPLAY" -frames:v 1 "$@"; }

# Waits for the main window whose title starts with $1; a first start
# offers to profile the audio hardware, which a new user declines.
main_window() {
  local title=$1 prof
  for _ in $(seq 100); do
    if prof=$(xdotool search --onlyvisible --name 'Wave Profiler' 2>/dev/null | head -1) && [ -n "$prof" ]; then
      xdotool windowfocus --sync "$prof"
      xdotool key n
      break
    fi
    xdotool search --onlyvisible --name "^$title" >/dev/null 2>&1 && break
    sleep 0.2
  done
  timeout 30 xdotool search --sync --onlyvisible --name "^$title" | head -1
}

# Whether the window $1 is mapped.
shown() { xdotool search --onlyvisible --name . 2>/dev/null | grep -x "$1" >/dev/null; }

# Types $2 into the file box $1 and presses Return until the box has gone.
# On a busy machine the file-name completer's list can open while the name
# is typed, and then it takes the first Return for itself.
type_in_box() {
  local box=$1 text=$2 try
  xdotool windowfocus --sync "$box"
  xdotool type --delay 5 "$text"
  for try in 1 2 3 4; do
    shown "$box" || return 0
    xdotool windowfocus --sync "$box" 2>/dev/null || return 0
    xdotool key Return
    for _ in $(seq 50); do
      shown "$box" || return 0
      sleep 0.1
    done
  done
  echo "the box $box is still open after Return, $try times" >&2
  return 1
}
