#!/usr/bin/env bash
# Makes dist/screenshot.png from the built program: the real window on Xvfb,
# switched on, after one conversion. Needs xvfb, xclip, xdotool and
# imagemagick. Usage: dist/make_screenshot.sh [build/lumvik]
set -eu
lumvik=${1:-build/lumvik}
out=$(dirname "$0")/screenshot.png
scratch=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" 2>/dev/null &
xvfb=$!
lumvik_pid=
trap 'kill $lumvik_pid $xvfb 2>/dev/null; rm -rf "$scratch"' EXIT
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$scratch/display")" QT_QPA_PLATFORM=xcb
"$lumvik" >/dev/null 2>&1 &
lumvik_pid=$!
window=$(timeout 10 xdotool search --sync --name '^Lumvik \(20160602\)$' | head -n 1)
xdotool windowfocus --sync "$window" key w
printf 'To jest tekst o kocie\ni psie w domu.\n' | xclip -selection clipboard -i
for _ in $(seq 50); do
  [ "$(xclip -selection clipboard -o)" = "To jest tekst o&nbsp;kocie i&nbsp;psie w&nbsp;domu." ] && break
  sleep 0.1
done
sleep 1.5
import -window "$window" "$out"
echo "wrote $out"
