#!/usr/bin/env bash
# Installs the build dependencies, builds everything and runs the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"
if [ -x build/bin/fretmora ]; then
  exec build/bin/fretmora "$@"
else
  echo "The program itself is not built yet; the libraries and their tests are in build/."
fi
