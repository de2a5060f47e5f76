#!/usr/bin/env bash
# ./run.sh --web as a newcomer meets it, on a copy of the source tree whose page build is a stand-in
# (Emscripten's build is the browser test's; here only what run.sh shows of it counts): nothing when
# there is nothing to build, one line when it builds, the build's whole output and a failing status
# when the build fails; then the page's real server, which on a busy port says so in one line and
# ends with a failing status.
# Usage: run_web_script_test.sh SOURCE_DIR
set -uo pipefail
source_dir=$(readlink -f "$1")
work=$(mktemp -d)
holder_pid=
cleanup() {
  [ -n "$holder_pid" ] && kill "$holder_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

mkdir "$work/tree"
tar -C "$source_dir" --exclude=./build --exclude=./.git --exclude=node_modules -cf - . | tar -C "$work/tree" -xf -
tree=$work/tree
# The stand-ins: no packages to install, and a page build that prints what $work/build-mode says
# Ninja would: nothing to do, two build steps, or a failing step.
printf '#!/bin/sh\nexit 0\n' >"$tree/scripts/install-deps.sh"
cat >"$tree/scripts/build-web.sh" <<EOF
#!/bin/sh
case \$(cat "$work/build-mode") in
  nothing) echo '[0/2] Re-checking globbed directories...'; echo 'ninja: no work to do.' ;;
  build) echo '[1/2] Building CXX object main.cpp.o'; echo '[2/2] Linking CXX executable velmyr.js' ;;
  fail) echo '[1/2] Building CXX object main.cpp.o'; echo 'FAILED: main.cpp.o'; echo 'error: velmyr_broken_on_purpose' >&2; exit 1 ;;
esac
EOF
mkdir -p "$tree/build/web" "$tree/build/web-cmake" "$tree/build/web-cmake-threads"
touch "$tree/build/web-cmake/build.ninja" "$tree/build/web-cmake-threads/build.ninja"

# A port held by another program, so that the real server ends by itself after its line.
python3 -c '
import socket, sys, time
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen()
print(s.getsockname()[1], flush=True)
time.sleep(600)' >"$work/port" &
holder_pid=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
port=$(cat "$work/port")
busy_line="velmyr: port $port on 127.0.0.1 is in use; set VELMYR_PORT to a free port (0 takes any)"
building_line="velmyr: building the web page in $tree/build/web"

# check WHAT MODE EXPECTED-LINES...: runs ./run.sh --web with the build printing MODE; its whole
# output must be the expected lines, its status 1 (the busy port, or the failed build).
check() {
  local what=$1 mode=$2 output status expected
  shift 2
  echo "$mode" >"$work/build-mode"
  output=$(cd "$work" && VELMYR_PORT=$port "$tree/run.sh" --web 2>&1)
  status=$?
  expected=$(printf '%s\n' "$@")
  [ "$status" -eq 1 ] || fail "$what: exit status $status, not 1"
  [ "$output" = "$expected" ] || fail "$what: expected"$'\n'"$expected"$'\n'"got:"$'\n'"$output"
}

check "nothing to build" nothing "$busy_line"
check "a build" build "$building_line" "$busy_line"
check "a failed build" fail "$building_line" '[1/2] Building CXX object main.cpp.o' 'FAILED: main.cpp.o' \
  'error: velmyr_broken_on_purpose'
# A folder never configured is announced before its configure step, which prints no build step.
rm "$tree/build/web-cmake-threads/build.ninja"
check "nothing to build in a folder never configured" nothing "$building_line" "$busy_line"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "run.sh --web: all checks passed"
