#!/usr/bin/env bash
# Builds the web page into build/web/ (or the folder given as the first argument) with Debian's
# Emscripten: index.html, its script and style, velmyr.js and velmyr.wasm. The folder can be served
# by any static web host.
# Usage: scripts/build-web.sh [site-folder] [--bench]
#   --bench: also the worst-frame benchmark page, into build/web-bench/.
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."
site=build/web
targets=(velmyr_web)
for arg in "$@"; do
  case "$arg" in
    --bench) targets+=(velmyr_web_frame_bench) ;;
    *) site=$arg ;;
  esac
done
site=$(readlink -m "$site")
# Debian's Emscripten finds Debian's acorn (for its JavaScript optimiser) only through NODE_PATH, and
# runs with the system's Python rather than whichever python3 comes first on the PATH.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
export EMSDK_PYTHON=${EMSDK_PYTHON:-/usr/bin/python3}
emcmake cmake -S . -B build/web-cmake -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMYR_TESTS=OFF \
  -DVELMYR_BENCHMARKS=OFF -DVELMYR_WEB_SITE_DIR="$site" ${VELMYR_WERROR:+-DVELMYR_WERROR=ON} >/dev/null
cmake --build build/web-cmake -j "${VELMYR_JOBS:-$(nproc)}" --target "${targets[@]}"
