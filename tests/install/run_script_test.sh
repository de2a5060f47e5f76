#!/usr/bin/env bash
# run.sh as a newcomer meets it, on a copy of the source tree: started through a chain of symbolic
# links from another directory, it builds with one line of progress, says nothing when there is
# nothing to build, shows the compiler's words when the build fails, and starts the explorer in the
# caller's directory.
# Usage: run_script_test.sh SOURCE_DIR
set -uo pipefail
source_dir=$(readlink -f "$1")
work=$(mktemp -d)
explorer_pid=
cleanup() {
  [ -n "$explorer_pid" ] && kill "$explorer_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

mkdir "$work/tree" "$work/links" "$work/caller"
tar -C "$source_dir" --exclude=./build --exclude=./.git -cf - . | tar -C "$work/tree" -xf -
# A relative link to the script, and a link to that link, in a directory of their own.
ln -s ../tree/run.sh "$work/links/run-link"
ln -s "$work/links/run-link" "$work/links/velmyr"
launcher=$work/links/velmyr
binary=$work/tree/build/release/velmyr
some_source=$(find "$work/tree/src" -name '*.cpp' | sort | head -n 1)
cd "$work/caller" || exit 1

# Runs the launcher with --build-only and checks its exit status and everything it printed.
# expected: "quiet" (no output at all) or "one progress line".
check_build() {
  local what=$1 expected=$2 output status
  output=$("$launcher" --build-only 2>&1)
  status=$?
  if [ "$status" -ne 0 ]; then
    fail "$what: exit status $status; it said:"$'\n'"$output"
    return
  fi
  case $expected in
    quiet) [ -z "$output" ] || fail "$what: expected no output, got:"$'\n'"$output" ;;
    "one progress line")
      if [ "$(printf '%s\n' "$output" | wc -l)" -ne 1 ] || [[ $output != "velmyr: building the explorer"* ]]; then
        fail "$what: expected one progress line, got:"$'\n'"$output"
      fi
      ;;
  esac
  [ -x "$binary" ] || fail "$what: no explorer at $binary"
}

check_build "first build" "one progress line"
check_build "second build, nothing changed" quiet
touch "$some_source"
check_build "build after a source changed" "one progress line"
check_build "build after that" quiet

# The explorer itself, started through the links: it must run in the caller's directory (where
# Print Screen saves). Keys come from a pipe here, so it waits for the first byte while drawing,
# and the end of the pipe ends the run with status 0. SDL's dummy video driver needs no display.
mkfifo "$work/keys"
(cd "$work/caller" && exec env SDL_VIDEODRIVER=dummy "$launcher" <"$work/keys" >"$work/explorer.out" 2>&1) &
explorer_pid=$!
exec 4>"$work/keys"
for _ in $(seq 300); do
  [ "$(readlink "/proc/$explorer_pid/exe")" = "$binary" ] && break
  kill -0 "$explorer_pid" 2>/dev/null || break
  sleep 0.1
done
if [ "$(readlink "/proc/$explorer_pid/exe")" != "$binary" ]; then
  fail "the launcher did not become the explorer; it said:"$'\n'"$(cat "$work/explorer.out")"
else
  cwd=$(readlink "/proc/$explorer_pid/cwd")
  [ "$cwd" = "$work/caller" ] || fail "the explorer runs in $cwd, not in the caller's $work/caller"
fi
exec 4>&-
wait "$explorer_pid"
status=$?
explorer_pid=
[ "$status" -eq 0 ] || fail "the explorer ended with status $status at the end of its input"
if grep -q -e 'ninja' -e 'Re-checking' -e 'velmyr: building' "$work/explorer.out"; then
  fail "a start with nothing to build printed build output:"$'\n'"$(cat "$work/explorer.out")"
fi

# Arguments go to the explorer: a saved picture, a place, its help. Arguments it does not know are
# refused by the explorer, not ignored.
place='velmyr=1&re=-0.745&im=0.1125&zoom=51200&step=3.9062499126885086e-05&limit=40'
check_arguments() {  # check_arguments STATUS EXPECTED_OUTPUT_START ARGUMENTS...
  local expected_status=$1 expected=$2 output status
  shift 2
  output=$(env SDL_VIDEODRIVER=dummy "$launcher" "$@" </dev/null 2>&1)
  status=$?
  [ "$status" -eq "$expected_status" ] || fail "run.sh $*: exit status $status, not $expected_status; it said:"$'\n'"$output"
  [[ $output == "$expected"* ]] || fail "run.sh $*: expected output beginning"$'\n'"$expected"$'\n'"got:"$'\n'"$output"
}
check_arguments 2 "velmyr: unknown option --no-such-option (velmyr --help lists the options)" --no-such-option
check_arguments 2 "velmyr: velmyr-0001.png: there is no such file" velmyr-0001.png
check_arguments 2 "velmyr: --place: limit=0 is not a whole number from 1 to 254" --place "${place%40}0"
check_arguments 0 "usage: $launcher [--build-only | --web | ARGUMENTS...]" --help
check_arguments 0 "velmyr 1.0" -V
check_arguments 0 "usage: $launcher [--build-only | --web | ARGUMENTS...]" -h
output=$("$launcher" -h 2>&1)
[[ $output == *$'\n\n'"Usage: velmyr [PLACE.png | --place TEXT]"* ]] ||
  fail "run.sh -h does not show the explorer's help after its own:"$'\n'"$output"
# A good place starts the explorer there; the end of its input (here at once) ends it.
check_arguments 0 "" --place "$place"
check_arguments 2 "usage: $launcher" --build-only --web

# A broken source: the build fails, and the compiler's message reaches the user.
echo '#error velmyr_broken_on_purpose' >>"$some_source"
output=$("$launcher" --build-only 2>&1)
status=$?
[ "$status" -ne 0 ] || fail "a failing build ended with status 0"
[[ $output == *velmyr_broken_on_purpose* ]] || fail "a failing build hid the compiler's message:"$'\n'"$output"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "run.sh: all checks passed"
