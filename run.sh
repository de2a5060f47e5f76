#!/usr/bin/env bash
# Builds Velmyr (installing what it needs on Debian) and starts the explorer in the current directory,
# where Print Screen saves its pictures.
set -euo pipefail
here=$(pwd)
cd "$(dirname "$0")"
scripts/install-deps.sh run
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMYR_BENCHMARKS=OFF -DVELMYR_TESTS=OFF >/dev/null
cmake --build build/release --target velmyr
binary=$(pwd)/build/release/velmyr
cd "$here"
exec "$binary"
