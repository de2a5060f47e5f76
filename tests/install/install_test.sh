#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks what a desktop and a user find there: the
# program, which runs; a desktop entry that validates and names that program and its icons; icons of
# the sizes their folders claim; a manual page that man and groff read without a warning, which
# documents every environment variable the program reads and the report form it really writes.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build_dir=$1
source_dir=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

if ! output=$(cmake --install "$build_dir" --prefix "$prefix" 2>&1); then
  echo "FAIL: cmake --install failed:"$'\n'"$output"
  exit 1
fi

program=$prefix/bin/velmyr
entry=$prefix/share/applications/velmyr.desktop
page=$prefix/share/man/man6/velmyr.6
icon_sizes=(32 48 64 128 256)

[ -x "$program" ] || fail "no program at bin/velmyr"
[ -f "$entry" ] || fail "no desktop entry at share/applications/velmyr.desktop"
[ -f "$page" ] || fail "no manual page at share/man/man6/velmyr.6"

# Icons: each a PNG whose width and height (bytes 16..23 of the file) match its folder's name.
for size in "${icon_sizes[@]}"; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/velmyr.png
  if [ ! -f "$icon" ]; then
    fail "no icon at share/icons/hicolor/${size}x${size}/apps/velmyr.png"
    continue
  fi
  signature=$(od -An -tx1 -N8 "$icon" | tr -d ' \n')
  dimensions=$(od -An -tu1 -j16 -N8 "$icon" | awk '{ print $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }')
  [ "$signature" = 89504e470d0a1a0a ] || fail "icon ${size}x${size} is not a PNG"
  [ "$dimensions" = "$size $size" ] || fail "icon ${size}x${size} is $dimensions pixels"
done

# The desktop entry: valid, and naming what was installed.
if [ -f "$entry" ]; then
  if ! output=$(desktop-file-validate "$entry" 2>&1) || [ -n "$output" ]; then
    fail "desktop-file-validate: $output"
  fi
  exec_line=$(sed -n 's/^Exec=//p' "$entry")
  icon_line=$(sed -n 's/^Icon=//p' "$entry")
  if [ "${exec_line%% *}" != velmyr ] || [ ! -x "$prefix/bin/${exec_line%% *}" ]; then
    fail "the entry starts '$exec_line', not the installed bin/velmyr"
  fi
  [ "$icon_line" = velmyr ] || fail "the entry's icon is '$icon_line', not the installed velmyr"
  # The explorer's reports, its key prompt and redirected-input rule need a terminal.
  grep -qx 'Terminal=true' "$entry" || fail "the entry does not ask for a terminal"
fi

if [ -f "$page" ]; then
  # Lint: man's own warnings (as Debian's packaging checks run it) and groff's, in full.
  output=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  [ -z "$output" ] || fail "man -l warns: $output"
  output=$(groff -man -ww -z "$page" 2>&1)
  [ -z "$output" ] || fail "groff -man -ww warns: $output"
  text=$(MANWIDTH=200 man -l "$page" 2>/dev/null | col -b)
  for section in NAME SYNOPSIS DESCRIPTION KEYS ENVIRONMENT "EXIT STATUS" FILES DIAGNOSTICS; do
    grep -qx "$section" <<<"$text" || fail "the page has no $section section"
  done
  # Every variable the program reads is documented: the names come from the sources' own calls and
  # from the VELMYR_ names they spell out.
  environment=$(sed -n '/^ENVIRONMENT$/,/^EXIT STATUS$/p' <<<"$text")
  while read -r name; do
    grep -qw -- "$name" <<<"$environment" || fail "the page's ENVIRONMENT does not mention $name"
  done < <({
    grep -rhoE 'environment\("[A-Z0-9_]+"\)' "$source_dir/src"
    grep -rhoE '"VELMYR_[A-Z0-9_]+"' "$source_dir/src"
  } | sed -E 's/[^"]*"([A-Z0-9_]+)".*/\1/' | sort -u)
fi

# The installed program runs, and its report without a display has the form the page gives: the
# page's example, with its message and place swapped for the real ones.
if [ -x "$program" ]; then
  report=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u NO87 ASAN_OPTIONS=detect_leaks=0 \
    "$program" </dev/null 2>/dev/null | tr -d '\r')
  status=$?
  [ "$status" -eq 0 ] || fail "the installed program ended with status $status without a display"
  line=$(grep -m1 . <<<"$report")
  [[ $line =~ ^Illegal\ function\ call(\ in\ module\ .{8}\ at\ address\ )[0-9A-F]{4}:[0-9A-F]{4}$ ]] ||
    fail "the installed program's report without a display is '$line'"
  middle=${BASH_REMATCH[1]:-}
  if [ -f "$page" ] && [ -n "$middle" ]; then
    grep -qF "Overflow${middle}" "$page" ||
      fail "the page's example report does not read 'Overflow${middle}SSSS:OOOO'"
  fi
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "install: all checks passed"
