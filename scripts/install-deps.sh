#!/usr/bin/env bash
# Installs the Debian packages Velmyr needs, when any is missing: through apt-get as root, through
# sudo otherwise; says exactly what to install when neither is possible.
# Usage: scripts/install-deps.sh run|test
set -euo pipefail

packages=(build-essential cmake ninja-build pkg-config libsdl2-dev libpng-dev)
if [ "${1:-run}" = test ]; then
  packages+=(clang libgtest-dev libgmock-dev libbenchmark-dev libmpfr-dev libx11-dev xvfb xdotool x11-utils x11-apps
             imagemagick desktop-file-utils man-db groff-base)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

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
