#!/usr/bin/env bash
# Makes the desktop icons from the explorer's own start view: the 200 x 200 picture part of the saved
# screen, scaled with nearest-neighbour sampling so that the icon keeps the picture's hard pixels.
# Usage: tools/make_icons.sh (needs ImageMagick's convert); writes data/icons/hicolor/SIZE/apps/velmyr.png
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."
for size in 32 48 64 128 256; do
  out=data/icons/hicolor/${size}x${size}/apps/velmyr.png
  mkdir -p "$(dirname "$out")"
  # -strip drops the time stamps, so that running the script again gives the same bytes.
  convert docs/start-view.png -crop 200x200+0+0 +repage -filter point -resize "${size}x${size}" \
    -strip "PNG8:$out"
done
