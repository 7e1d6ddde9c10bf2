#!/usr/bin/env bash
# Makes dist/screenshot.png from the built program: the real window on Xvfb,
# switched on, after one conversion. Needs xvfb, xclip, xdotool and
# imagemagick. Usage: dist/make_screenshot.sh [build/lumvik]
set -eu
lumvik=${1:-build/lumvik}
out=$(dirname "$0")/screenshot.png
source "$(dirname "$0")/../tests/xvfb_session.sh"
lumvik_switched_on "$lumvik"
printf 'To jest tekst o kocie\ni psie w domu.\n' | xclip -selection clipboard -i
for _ in $(seq 50); do
  [ "$(xclip -selection clipboard -o)" = "To jest tekst o&nbsp;kocie i&nbsp;psie w&nbsp;domu." ] && break
  sleep 0.1
done
sleep 1.5
import -window "$window" "$out"
echo "wrote $out"
