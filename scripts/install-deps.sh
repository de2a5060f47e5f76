#!/usr/bin/env bash
# Installs the Debian packages Velmyr needs, when any is missing: through apt-get as root, through
# sudo otherwise; says exactly what to install when neither is possible.
# Usage: scripts/install-deps.sh run|web|test
#   run: the desktop program; web: the web page (Emscripten, Python to serve it, and its GIF encoder
#   from npm: web-packages, npm ci); test: both, the test libraries and tools, Chromium, the cross
#   compilers and qemu-user of the cross builds, and the browser test's npm packages (tests/web).
set -euo pipefail
cd "$(dirname "$0")/.."

set_name=${1:-run}
desktop=(build-essential cmake ninja-build pkg-config libsdl2-dev libpng-dev libgif-dev)
web=(emscripten python3 nodejs)
case "$set_name" in
  run) packages=("${desktop[@]}") ;;
  web) packages=("${web[@]}") ;;
  test)
    packages=("${desktop[@]}" "${web[@]}" clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev libmpfr-dev libx11-dev
              xvfb xdotool x11-utils x11-apps imagemagick desktop-file-utils man-db groff-base chromium
              g++-aarch64-linux-gnu g++-riscv64-linux-gnu g++-i686-linux-gnu qemu-user-static)
    ;;
  *)
    echo "usage: $0 run|web|test" >&2
    exit 2
    ;;
esac
# npm comes with some builds of Node.js and as a package of its own with Debian's.
if [ "$set_name" != run ] && ! command -v npm >/dev/null 2>&1; then packages+=(npm); fi

# The page's and the browser test's packages, exactly as locked; none of them downloads a browser.
install_npm_packages() {
  [ "$set_name" = run ] && return 0
  # The page's own: its GIF encoder, which its build copies beside it.
  local page_lock=web-packages/package-lock.json page_installed=web-packages/node_modules/.package-lock.json
  if [ ! -f "$page_installed" ] || [ "$page_lock" -nt "$page_installed" ]; then
    echo "velmyr: installing the page's npm packages (web-packages)"
    (cd web-packages && npm ci --no-audit --no-fund --loglevel=error)
  fi
  [ "$set_name" = test ] || return 0
  local lock=tests/web/package-lock.json installed=tests/web/node_modules/.package-lock.json
  if [ ! -f "$installed" ] || [ "$lock" -nt "$installed" ]; then
    echo "velmyr: installing the browser test's npm packages (tests/web)"
    (cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
  fi
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  install_npm_packages
  exit 0
fi

echo "velmyr: installing missing Debian packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "velmyr: cannot install packages (not root and no sudo). Please install them yourself:" >&2
  echo "  apt-get install ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
if ! "${as_root[@]}" apt-get update -qq || ! "${as_root[@]}" apt-get install -y -qq "${missing[@]}"; then
  echo "velmyr: installing packages failed. Please install them yourself:" >&2
  echo "  apt-get install ${missing[*]}" >&2
  exit 1
fi
install_npm_packages
