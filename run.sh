#!/usr/bin/env bash
# Builds Velmyr (installing what it needs on Debian) and starts the explorer in the current directory,
# where Print Screen saves its pictures. It says one line when there is something to build and
# nothing when the explorer is up to date; the build's own output is shown only when the build fails.
#
# Usage: ./run.sh [--build-only | --web | ARGUMENTS...]
#   --build-only   build the explorer (and install what it needs) without starting it
#   --web          build the web page into build/web/ and serve it on 127.0.0.1, port 8000 or VELMYR_PORT
#   ARGUMENTS      go to the explorer, build/release/velmyr: a saved picture, --place TEXT, --help
set -euo pipefail

usage() {
  echo "usage: $0 [--build-only | --web | ARGUMENTS...]"
  echo "  --build-only   build the explorer (and install what it needs) without starting it"
  echo "  --web          build the web page into build/web/ and serve it on 127.0.0.1, port 8000 or VELMYR_PORT"
  echo "  ARGUMENTS      go to the explorer, build/release/velmyr: a saved picture (FILE.png),"
  echo "                 --place TEXT, --help (the explorer's options) or --version"
}

start=explorer
case ${1-} in
  --build-only | --web)
    if [ $# -ne 1 ]; then
      usage >&2
      exit 2
    fi
    [ "$1" = --web ] && start=web || start=nothing
    ;;
  # The explorer's own help follows.
  -h | --help) usage && echo ;;
esac

# The script may be started through a symbolic link from anywhere: what it needs lies beside its
# real file.
root=$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")

# Runs a build command with its output kept out of sight: one line saying what is built, at once
# (when is "now") or at the first real build step (when is "at-first-step"), or none when it was said
# already (when is "said"); nothing when there is nothing to build, and the whole output when the
# build fails.
quiet_build() {
  local what=$1 when=$2 log announced=0
  shift 2
  log=$(mktemp)
  if [ "$when" = now ]; then echo "velmyr: building $what"; fi
  [ "$when" = at-first-step ] || announced=1
  # The build's chatter (glob checks, "no work to do") stays in the log.
  if ! "$@" 2>&1 | tee "$log" |
    awk -v announced="$announced" -v what="$what" '
      /^\[[0-9]+\/[0-9]+\] (Building|Linking|Generating)/ && !announced {
        print "velmyr: building " what; fflush(); announced = 1
      }'; then
    cat "$log" >&2
    rm -f "$log"
    exit 1
  fi
  rm -f "$log"
}

if [ "$start" = web ]; then
  "$root/scripts/install-deps.sh" web
  when=at-first-step
  [ -f "$root/build/web-cmake/build.ninja" ] && [ -f "$root/build/web-cmake-threads/build.ninja" ] || when=now
  quiet_build "the web page in $root/build/web" "$when" "$root/scripts/build-web.sh"
  exec python3 "$root/scripts/serve-web.py" "$root/build/web"
fi

build=$root/build/release

"$root/scripts/install-deps.sh" run

when=at-first-step
# The build reruns CMake by itself when a CMakeLists file changes; configuring by hand is needed only
# for a build directory that was never (or never successfully) set up.
if [ ! -f "$build/build.ninja" ]; then
  echo "velmyr: building the explorer in $build (the first build takes under a minute)"
  when=said
  quiet_build "the explorer in $build" said cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVELMYR_BENCHMARKS=OFF -DVELMYR_TESTS=OFF
fi
quiet_build "the explorer in $build" "$when" cmake --build "$build" --target velmyr

case $start in
  explorer) exec "$build/velmyr" "$@" ;;
  nothing) ;;
esac
