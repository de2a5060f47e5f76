#!/usr/bin/env bash
# Builds Velmyr (installing what it needs on Debian) and starts the explorer.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh run
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMYR_BENCHMARKS=OFF >/dev/null
cmake --build build/release --target velmyr
exec build/release/velmyr
