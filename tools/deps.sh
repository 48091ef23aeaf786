#!/usr/bin/env bash
# Installs what building and running the program need on Debian 12; with
# --test also what the tests, benchmarks and fuzz targets need (tools/test.sh).
# --list (after --test or alone) prints the packages instead of installing.
# Safe to run again. A new package goes into the list of its kind.
set -euo pipefail
# Building and running.
pkgs=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-declarative-dev libgl-dev libx11-dev fonts-dejavu-core fonts-dejavu-extra
  libasound2-dev libjack-jackd2-dev libdbus-1-dev
  libsoxr-dev libsndfile1-dev libfluidsynth-dev libffi-dev
  timgm6mb-soundfont
  wamerican hyphen-en-us libhyphen-dev
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
)
# Testing only.
test_pkgs=(
  libgtest-dev libbenchmark-dev
  jackd2
  clang libclang-rt-14-dev
  midicsv python3-mido python3-scipy sox fluidsynth sndfile-programs rubberband-cli
  alsa-utils
  desktop-file-utils xdg-utils shared-mime-info libfile-mimeinfo-perl
  xvfb xauth libxtst-dev xdotool
  ffmpeg
  poppler-utils
)
list=0
for a in "$@"; do
  case $a in
    --test) pkgs+=("${test_pkgs[@]}") ;;
    --list) list=1 ;;
    *) echo "usage: $0 [--test] [--list]" >&2; exit 2 ;;
  esac
done
if ((list)); then
  printf '%s\n' "${pkgs[@]}"
  exit 0
fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
