#!/usr/bin/env bash
# Installs what building and running need (no test tools), builds the
# program and its libraries and runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFM_TESTS=OFF -DFM_BENCH=OFF
cmake --build build -j "$(nproc)"
if [ -x build/bin/fretmora ]; then
  exec build/bin/fretmora "$@"
else
  echo "The program itself is not built yet; the libraries are in build/."
fi
