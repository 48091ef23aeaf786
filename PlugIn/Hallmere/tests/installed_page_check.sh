#!/usr/bin/env bash
# Installs the build into a temporary prefix and runs the installed-page
# test on a virtual X server: the reverb made by its class id through the
# install's registry, its page in the property frame, a knob dragged and
# the screen grabbed. Without Xvfb it is skipped (exit 77), and fails in a
# CI run (tools/need.sh).
set -euo pipefail
build=$1
tests=$2
source "$(dirname "$0")/../../../tools/need.sh"
need_tool xvfb-run xvfb
# Qt's X connection reads the keyboard map through libxkbcommon-x11, whose
# strndup calls name a length past the end of a reply that holds its NUL
# earlier: AddressSanitizer's strict string checks count that as an
# overflow, so they are off on the virtual server (every other check stays on).
if [ -n "${ASAN_OPTIONS:-}" ]; then
  export ASAN_OPTIONS="${ASAN_OPTIONS//strict_string_checks=1/strict_string_checks=0}"
fi
prefix=$(mktemp -d)
config=$(mktemp -d)
runtime=$(mktemp -d)
trap 'rm -rf "$prefix" "$config" "$runtime"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
data=$prefix/share/fretmora
test -s "$data/registry/HKEY_CLASSES_ROOT.reg"
shot=$prefix/hallmere-page.png
# The installed libraries before the build's: the library folder, where
# plug-ins are loaded from, is then the install's.
libdir=$(dirname "$(find "$prefix" -name libHallmere.so | head -n1)")
LD_LIBRARY_PATH=$libdir FRETMORA_DATA_DIR=$data FRETMORA_CONFIG_DIR=$config XDG_RUNTIME_DIR=$runtime FM_INSTALL_PREFIX=$prefix \
  FM_SCREENSHOT=$shot QT_QPA_PLATFORM=xcb FRETMORA_NO_JACK=1 \
  xvfb-run -a -s "-screen 0 800x600x24 -nolisten tcp" "$tests" --gtest_filter='HallmereInstalled.*'
test -s "$shot"
