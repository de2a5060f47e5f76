#!/usr/bin/env bash
# Builds the web page into build/web/ (or the folder given as the first argument) with Debian's
# Emscripten: index.html, its script and style, and the program twice: velmyr.js and velmyr.wasm on
# one thread, and velmyr-threads.js, .worker.js and .wasm with the render pool on WebAssembly threads
# (for a page that is cross-origin isolated), the service worker that makes the page so from any static
# web host and keeps it for use offline, and the manifest and icons that make it installable. The folder
# can be served by any static web host.
# Usage: scripts/build-web.sh [site-folder] [--bench]
#   --bench: also the worst-frame benchmark page, into build/web-bench/.
# Each build folder is configured only when it was never set up, or was set up for another site
# folder or, when VELMYR_WERROR is given (set: warnings are errors; empty: they are not), another
# warning setting; the rest is Ninja's, so that nothing to build costs little.
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."
site=build/web
targets=(velmyr_web velmyr_web_simd)
for arg in "$@"; do
  case "$arg" in
    --bench) targets+=(velmyr_web_frame_bench velmyr_web_frame_bench_simd) ;;
    *) site=$arg ;;
  esac
done
site=$(readlink -m "$site")
werror=
if [ -n "${VELMYR_WERROR+given}" ]; then
  werror=OFF
  [ -n "$VELMYR_WERROR" ] && werror=ON
fi
# Debian's Emscripten finds Debian's acorn (for its JavaScript optimiser) only through NODE_PATH, and
# runs with the system's Python rather than whichever python3 comes first on the PATH.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
export EMSDK_PYTHON=${EMSDK_PYTHON:-/usr/bin/python3}

# build_program FOLDER THREADS: configures FOLDER when needed and builds the targets in it.
build_program() {
  local folder=$1 threads=$2
  local cache=$folder/CMakeCache.txt
  if [ ! -f "$folder/build.ninja" ] || ! grep -qxF "VELMYR_WEB_SITE_DIR:PATH=$site" "$cache" ||
    { [ -n "$werror" ] && ! grep -qxF "VELMYR_WERROR:BOOL=$werror" "$cache"; } ||
    ! grep -qxF "VELMYR_WEB_THREADS:BOOL=$threads" "$cache"; then
    emcmake cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMYR_TESTS=OFF \
      -DVELMYR_BENCHMARKS=OFF -DVELMYR_WEB_SITE_DIR="$site" ${werror:+-DVELMYR_WERROR="$werror"} \
      -DVELMYR_WEB_THREADS="$threads" >/dev/null
  fi
  cmake --build "$folder" -j "${VELMYR_JOBS:-$(nproc)}" --target "${targets[@]}"
}

build_program build/web-cmake OFF
build_program build/web-cmake-threads ON
# The service worker, which keeps every file of the page for use offline, names the build they make.
cmake -DVELMYR_WEB_SITE_DIR="$site" -P cmake/web_service_worker.cmake
