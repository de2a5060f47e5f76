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
build_and_test() {
  local dir=$1
  shift
  cmake -S . -B "build/$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$VELMYR_TEST_FLAGS" \
    -DVELMYR_WERROR=ON -DVELMYR_TESTS=ON "$@" >/dev/null
  cmake --build "build/$dir" -j "$jobs" "${build_targets[@]}"
  ctest --test-dir "build/$dir" --output-on-failure -j "$jobs" "${ctest_filter[@]}"
}
build_targets=()

ctest_filter=(-LE browser)
build_and_test test -DVELMYR_BROWSER_TESTS=ON
# The web page in headless Chromium, against the native program's screens from build/test; verbose,
# for the page's figures.
ctest --test-dir build/test --output-on-failure --verbose -L browser
# The scripts' tests (run.sh, the page's server, the install) build and serve copies of their own, the
# same whatever compiled this build: build/test runs them, the other builds leave them out.
ctest_filter=(-E '^(RunScript|WebServer|Install)\.')
CXX=clang++ build_and_test clang -DVELMYR_BENCHMARKS=OFF
# The place reader, the PNG place reader and the journey reader under libFuzzer and the sanitizers,
# 25 s each.
VELMYR_JOBS=$jobs tests/fuzz/run.sh
build_and_test sanitize -DVELMYR_SANITIZE=ON
# The renderers' worker threads: the frame, pool, panning, command-loop, poster and journey tests,
# all in the core's test program, which is all this build makes.
ctest_filter=(-R '^(Renderers|Overflow|Frame|Panning|CommandLoop|ThreadSetting|PosterRender|Journey)')
build_targets=(--target velmyr_core_tests)
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" build_and_test tsan -DVELMYR_TSAN=ON
ctest_filter=()
build_targets=()
for target in aarch64 riscv64 i686; do
  tests/cross/check_target.sh "$target" build/test "$jobs"
done
