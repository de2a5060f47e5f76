#!/usr/bin/env bash
# Builds Velmyr and runs every test: the optimised build with g++ (and the web page built with
# Emscripten, in a headless browser) and with clang, the place and journey readers under libFuzzer,
# then the same tests under ASan and UBSan, then the tests of the renderers, the command loop and
# journeys under ThreadSanitizer, then the cross builds for aarch64, riscv64 and i686: their core
# tests under qemu-user (i686 on this processor itself), their software arithmetic against
# build/test's x87 vectors and their screens against build/test's.
# Warnings are errors here (and in CI), not in a user's build.
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")"
scripts/install-deps.sh test
jobs=$(nproc)

# Line tables (-g1) are all that a sanitizer's report and a backtrace need; full debug information
# would take as long to compile again as the code itself.
export VELMYR_TEST_FLAGS="-O2 -g1 -DNDEBUG"
# build_and_test DIR [CMAKE-OPTION...] [--target TARGET] [--tests CTEST-ARGUMENT...]: configures and
# builds build/DIR (TARGET alone, when one is given) and runs the tests the ctest arguments select.
build_and_test() {
  local dir=$1 options=() targets=() tests=()
  shift
  while [ $# -gt 0 ] && [ "$1" != --target ] && [ "$1" != --tests ]; do
    options+=("$1")
    shift
  done
  if [ "${1-}" = --target ]; then
    targets=(--target "$2")
    shift 2
  fi
  if [ "${1-}" = --tests ]; then
    shift
    tests=("$@")
  fi
  cmake -S . -B "build/$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$VELMYR_TEST_FLAGS" \
    -DVELMYR_WERROR=ON -DVELMYR_TESTS=ON "${options[@]}" >/dev/null
  cmake --build "build/$dir" -j "$jobs" "${targets[@]}"
  ctest --test-dir "build/$dir" --output-on-failure -j "$jobs" "${tests[@]}"
}

build_and_test test -DVELMYR_BROWSER_TESTS=ON --tests -LE browser
# The web page in headless Chromium, against the native program's screens from build/test; verbose,
# for the page's figures.
ctest --test-dir build/test --output-on-failure --verbose -L browser
# The scripts' tests (run.sh, the page's server, the install) build and serve copies of their own, the
# same whatever compiled this build: build/test runs them, the other builds leave them out.
scripts_tests='^(RunScript|WebServer|Install)\.'
CXX=clang++ build_and_test clang -DVELMYR_BENCHMARKS=OFF --tests -E "$scripts_tests"
# The place reader, the PNG place reader and the journey reader under libFuzzer and the sanitizers,
# 25 s each.
VELMYR_JOBS=$jobs tests/fuzz/run_fuzzers.sh
build_and_test sanitize -DVELMYR_SANITIZE=ON --tests -E "$scripts_tests"
# The render workers' threads: the tests labelled tsan (the frame, pool, panning, command-loop,
# poster and journey tests), all in the core's test program, which is all this build makes.
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" build_and_test tsan -DVELMYR_TSAN=ON \
  --target velmyr_core_tests --tests -L tsan
for target in aarch64 riscv64 i686; do
  tests/cross/check_target.sh "$target" build/test "$jobs"
done
