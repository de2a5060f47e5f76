#!/usr/bin/env bash
# The web page's tests: builds the page and its frame benchmark with Emscripten, then drives them in
# headless Chromium (tests/web/page.test.mjs, its places in places.test.mjs, its journeys in
# journeys.test.mjs, the pointer in pointer.test.mjs, the keyboard, the screen reader's words and
# axe-core's checks in access.test.mjs, and the service worker, offline use and installation in
# offline.test.mjs) against the native program's screens.
# Usage: tests/web/run_browser_test.sh NATIVE-BUILD-DIR (a build with velmyr_native_screens, velmyr_bench and velmyr)
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/../.."
native=$(readlink -f "${1:?usage: $0 NATIVE-BUILD-DIR}")
VELMYR_WERROR=1 scripts/build-web.sh build/web --bench
export VELMYR_WEB_SITE=$PWD/build/web VELMYR_WEB_BENCH_SITE=$PWD/build/web-bench
export VELMYR_NATIVE_SCREENS=$native/velmyr_native_screens VELMYR_DESKTOP=$native/velmyr
[ -x "$native/velmyr_bench" ] && export VELMYR_NATIVE_BENCH=$native/velmyr_bench
cd tests/web
node --test --test-reporter=spec page_history.test.mjs page.test.mjs places.test.mjs history.test.mjs journeys.test.mjs
# The pointer's, the access and the service worker's tests after the others, whose figures a second
# browser would disturb.
exec node --test --test-reporter=spec pointer.test.mjs access.test.mjs offline.test.mjs
