#!/usr/bin/env bash
# Makes the desktop icons from the explorer's own start view: the 200 x 200 picture part of the saved
# screen, scaled with nearest-neighbour sampling so that the icon keeps the picture's hard pixels.
# Usage: tools/make_icons.sh (needs ImageMagick's convert); writes data/icons/hicolor/SIZE/apps/velmyr.png
# and, the same way, the web page's installed icons web/velmyr-192.png and web/velmyr-512.png.
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."
# icon SIZE OUT: the start view's picture at SIZE x SIZE pixels into OUT.
icon() {
  mkdir -p "$(dirname "$2")"
  # -strip drops the time stamps, so that running the script again gives the same bytes.
  convert docs/start-view.png -crop 200x200+0+0 +repage -filter point -resize "$1x$1" -strip "PNG8:$2"
}
for size in 32 48 64 128 256; do
  icon "$size" "data/icons/hicolor/${size}x${size}/apps/velmyr.png"
done
for size in 192 512; do
  icon "$size" "web/velmyr-$size.png"
done
