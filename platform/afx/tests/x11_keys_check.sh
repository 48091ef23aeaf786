#!/usr/bin/env bash
# Runs the X key-state tests of a test program (those the filter names,
# AfxX11Keys.* unless another is given) on a virtual X server of their own.
# Without Xvfb it is skipped (exit 77), and fails in a CI run (tools/need.sh).
set -euo pipefail
tests=$1
filter=${2:-AfxX11Keys.*}
source "$(dirname "$0")/../../../tools/need.sh"
need_tool Xvfb xvfb
fd=$(mktemp)
Xvfb -displayfd 1 -nolisten tcp -screen 0 640x480x24 >"$fd" 2>/dev/null &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; rm -f "$fd"' EXIT
for _ in $(seq 100); do
  [ -s "$fd" ] && break
  sleep 0.05
done
[ -s "$fd" ] || { echo "Xvfb did not start"; exit 1; }
# Qt's X connection reads the keyboard map through libxkbcommon-x11, whose
# strndup calls name a length past the end of a reply that holds its NUL
# earlier: AddressSanitizer's strict string checks count that as an
# overflow, so they are off for these runs (every other check stays on).
if [ -n "${ASAN_OPTIONS:-}" ]; then
  export ASAN_OPTIONS="${ASAN_OPTIONS//strict_string_checks=1/strict_string_checks=0}"
fi
DISPLAY=:$(head -n1 "$fd") QT_QPA_PLATFORM=xcb "$tests" --gtest_filter="$filter"
