#!/usr/bin/env bash
# Makes dist/tray.png from the built program: its icon switched on in
# trayer's panel on Xvfb, after one conversion, with its tooltip. Needs xvfb,
# trayer, xclip, xdotool, python3-xlib and imagemagick.
# Usage: dist/make_tray_screenshot.sh [build/lumvik]
set -eu
lumvik=${1:-build/lumvik}
out=$(dirname "$0")/tray.png
source "$(dirname "$0")/../tests/xvfb_session.sh"
session_dir=$(mktemp -d)
trap 'kill ${lumvik_pid:-} ${trayer_pid:-} ${xvfb_pid:-} 2>/dev/null; rm -rf "$session_dir"' EXIT
start_xvfb "$session_dir"
start_trayer --widthtype pixel --width 360 --tint 0x303030 --transparent true --alpha 0
sleep 1
# A desktop's colour behind the panel, in place of Xvfb's black; set while
# trayer holds the server, which resets when its last client leaves.
/usr/bin/python3 -c 'from Xlib import display
screen = display.Display()
root = screen.screen().root
root.change_attributes(background_pixel=0x3b6ea5)
root.clear_area()
screen.sync()'
"$lumvik" >"$session_dir/lumvik.log" 2>&1 &
lumvik_pid=$!
find_tray_icon || { echo "no icon in the tray"; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$icon")"
xdotool mousemove "$((X + WIDTH / 2))" "$((Y + HEIGHT / 2))" click 1
printf 'To jest tekst o kocie\ni psie w domu.\n' | xclip -selection clipboard -i
for _ in $(seq 50); do
  [ "$(xclip -selection clipboard -o)" = "To jest tekst o&nbsp;kocie i&nbsp;psie w&nbsp;domu." ] && break
  sleep 0.1
done
# The tooltip comes when the pointer rests on the icon.
xdotool mousemove "$((X + WIDTH / 2 + 1))" "$((Y + HEIGHT / 2))"
sleep 2
import -window root -crop 360x80+920+0 +repage "$out"
echo "wrote $out"
