#!/usr/bin/env bash
# Builds Velmyr for another processor with its cross toolchain and checks it under qemu-user: the
# core's tests, the software arithmetic against the x87's arithmetic vectors, and the native screens
# (screen, palette and console) of a set of key sequences against the x86-64 build's, byte for byte.
# A step that cannot run fails, saying what to install; nothing passes for want of a tool.
#
# Usage: tests/cross/check_target.sh TARGET REFERENCE-BUILD-DIR [JOBS]
#   TARGET: aarch64, riscv64 or i686 (cmake/toolchains/TARGET.cmake)
#   REFERENCE-BUILD-DIR: an x86-64 build whose tests have run (it holds arithmetic_vectors.bin and
#   velmyr_native_screens)
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/../.."

target=${1:?usage: $0 TARGET REFERENCE-BUILD-DIR [JOBS]}
reference=$(readlink -f "${2:?usage: $0 TARGET REFERENCE-BUILD-DIR [JOBS]}")
jobs=${3:-$(nproc)}
case "$target" in
  aarch64) triple=aarch64-linux-gnu qemu=qemu-aarch64 ;;
  riscv64) triple=riscv64-linux-gnu qemu=qemu-riscv64 ;;
  i686) triple=i686-linux-gnu qemu= ;;  # run by the x86-64 processor itself (cmake/toolchains/i686.cmake)
  *)
    echo "velmyr: unknown target $target (aarch64, riscv64 or i686)" >&2
    exit 2
    ;;
esac

fail() {
  echo "velmyr: $target: $*" >&2
  exit 1
}
command -v "$triple-g++" >/dev/null || fail "no cross compiler $triple-g++ (install g++-$triple)"
if [ -n "$qemu" ]; then
  emulator=$(command -v "$qemu-static" || command -v "$qemu" || true)
  [ -n "$emulator" ] || fail "no $qemu (install qemu-user-static): its tests cannot run"
  runner=("$emulator" -L "/usr/$triple")
else
  qemu="the processor itself"
  runner=("/usr/$triple/lib/ld-linux.so.2" --library-path "/usr/$triple/lib")
  "${runner[@]}" --version >/dev/null 2>&1 || fail "this machine does not run $target programs (32-bit support)"
fi
[ -f "$reference/arithmetic_vectors.bin" ] || fail "no arithmetic vectors in $reference (its tests write them)"
[ -x "$reference/velmyr_native_screens" ] || fail "no velmyr_native_screens in $reference"

build=build/cross-$target
echo "velmyr: $target: building in $build"
cmake -S . -B "$build" -G Ninja --toolchain "cmake/toolchains/$target.cmake" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="${VELMYR_TEST_FLAGS:--O2 -g -DNDEBUG}" \
  -DVELMYR_WERROR=ON -DVELMYR_TESTS=ON -DVELMYR_ARITHMETIC_VECTORS="$reference/arithmetic_vectors.bin" >/dev/null
cmake --build "$build" -j "$jobs"

echo "velmyr: $target: the core's tests and the arithmetic vectors under $qemu"
# The places' random key walks draw hundreds of whole pictures, minutes of work under an emulator;
# they check the places' round trip, not the processor's arithmetic (the vectors and the screens below
# do), and the x86-64 builds run them.
ctest --test-dir "$build" --output-on-failure -j "$jobs" -E '^PlaceStartTest\.RoundTripOfRandomKeyWalks$'

# The key sequences: each argument one step, its keys typed together (at most the 15 the type-ahead
# holds), "--last" to keep only the final screen of a long one.
repeat() {  # repeat COUNT TEXT: COUNT arguments, each TEXT
  local i
  for ((i = 0; i < $1; ++i)); do printf '%s\n' "$2"; done
}
sequences=(start zoom_in zoom_out pans limits mixed ignored_keys limit_high limit_low deep_zoom
           zoom_out_overflow zoom_in_overflow)
steps_of() {
  case "$1" in
    start) ;;
    zoom_in) repeat 6 + ;;
    zoom_out) repeat 3 - ;;
    pans) printf '%s\n' 6 6 6 8 8 4 5 5 5 4 ;;
    limits) printf '%s\n' . . . , , , , , ;;
    mixed) printf '%s\n' ++ 6 ... 8 - 4 ., 5 ;;
    ignored_keys) printf '%s\n' a8z 'x' '+q' 7 ;;
    limit_high) echo --last && repeat 20 ............... ;;
    limit_low) echo --last && repeat 3 ,,,,,,,,,,,,,,, ;;
    deep_zoom) echo --last && repeat 40 + && printf '%s\n' 6 8 . 4 5 ;;
    # Each "x" stops the drawing its zoom started and is thrown away, so that the many presses to
    # an overflow draw nothing but each drawing's first pixel: 511 presses of "-", 1022 of "+".
    zoom_out_overflow) echo --last && repeat 73 -x-x-x-x-x-x-x ;;
    zoom_in_overflow) echo --last && repeat 146 +x+x+x+x+x+x+x ;;
  esac
}

echo "velmyr: $target: native screens of ${#sequences[@]} key sequences against $reference's"
screens=$build/screens
mkdir -p "$screens"
mismatches=0
for name in "${sequences[@]}"; do
  mapfile -t steps < <(steps_of "$name")
  # Each takes seconds; one that has not ended in five minutes has hung, and says so.
  timeout 300 "$reference/velmyr_native_screens" "$screens/$name.x86-64" "${steps[@]}" >/dev/null ||
    fail "the x86-64 screens of '$name' did not come (status $?)"
  timeout 300 "${runner[@]}" "$build/velmyr_native_screens" "$screens/$name.$target" "${steps[@]}" >/dev/null ||
    fail "the screens of '$name' did not come under $qemu (status $?)"
  if ! cmp -s "$screens/$name.x86-64" "$screens/$name.$target"; then
    echo "velmyr: $target: the screens of '$name' differ from x86-64's: $(cmp "$screens/$name.x86-64" "$screens/$name.$target" 2>&1 | head -1)" >&2
    mismatches=$((mismatches + 1))
  fi
done
[ "$mismatches" -eq 0 ] || fail "$mismatches of ${#sequences[@]} key sequences give other screens"
echo "velmyr: $target: every screen, palette and console equal to x86-64's"
