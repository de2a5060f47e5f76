#!/usr/bin/env bash
# Builds the place reader's, the PNG place reader's and the journey reader's fuzzers with clang
# (libFuzzer, ASan, UBSan) into build/fuzz and runs each for a bounded time (VELMYR_FUZZ_SECONDS, 25 s
# by default) from its seeds: real places, pictures saved by the desktop's PNG writer, and journeys.
# Anything found fails the run.
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/../.."
seconds=${VELMYR_FUZZ_SECONDS:-25}
CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="${VELMYR_TEST_FLAGS:--O2 -g -DNDEBUG}" -DVELMYR_WERROR=ON \
  -DVELMYR_TESTS=OFF -DVELMYR_BENCHMARKS=OFF -DVELMYR_FUZZERS=ON >/dev/null
cmake --build build/fuzz -j "${VELMYR_JOBS:-$(nproc)}" --target velmyr_fuzz_place_text velmyr_fuzz_place_png \
  velmyr_fuzz_journey velmyr_fuzz_seeds
# The corpora grow while the fuzzers run, so they live in a folder of their own.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/text" "$work/png" "$work/journey"
cp tests/fuzz/seeds/journey/* "$work/journey/"
cp tests/fuzz/seeds/place_text/* "$work/text/"
build/fuzz/velmyr_fuzz_seeds "$work/png"
cp tests/fuzz/seeds/place_text/* "$work/png/"
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# The two fuzzers run side by side, each on one core.
fuzz() {  # fuzz TARGET: runs it into its own log; on a find, shows that log and fails
  local target=$1 corpus=${1#place_}
  # An input that fails is kept in build/fuzz/ (crash-..., timeout-...), and the whole log is shown.
  if ! build/fuzz/velmyr_fuzz_$target -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$PWD/build/fuzz/" "$work/$corpus" >"$work/$target.log" 2>&1; then
    cat "$work/$target.log"
    return 1
  fi
}
echo "velmyr: fuzzing the place text reader, the PNG place reader and the journey reader for $seconds s"
fuzz place_text &
text_fuzzer=$!
fuzz place_png &
png_fuzzer=$!
fuzz journey &
journey_fuzzer=$!
status=0
wait "$text_fuzzer" || status=1
wait "$png_fuzzer" || status=1
wait "$journey_fuzzer" || status=1
[ "$status" -eq 0 ] || exit 1
for target in place_text place_png journey; do
  echo "velmyr: the ${target/_/ } reader:"
  grep '^stat::number_of_executed_units\|^stat::new_units_added' "$work/$target.log"
done
