#!/usr/bin/env bash
# Lumvik on a panel: the real program on Xvfb, first with no tray at all,
# then in trayer's XEmbed tray, clicked with xdotool, with xclip as the
# editor that copies and pastes.
set -u
lumvik=$1
source "$(dirname "$0")/e2e_session.sh"
# The start at login goes to a folder of the test's own.
export XDG_CONFIG_HOME=$scratch/config
autostart=$XDG_CONFIG_HOME/autostart/org.lumvik.Lumvik.desktop

# click_icon [BUTTON]: a real pointer click in the middle of the icon.
click_icon() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$icon")"
  xdotool mousemove "$((X + WIDTH / 2))" "$((Y + HEIGHT / 2))" click "${1:-1}"
}

# pixels: how many of the icon's pixels are in colour, and their digest.
pixels() { "$here/icon_pixels.py" "$icon"; }

# pixels_after_change DIGEST: sets colour and digest once the icon no longer
# shows DIGEST, or after three seconds.
pixels_after_change() {
  for _ in $(seq 30); do
    read -r colour digest <<<"$(pixels)"
    [ "$digest" != "$1" ] && return
    sleep 0.1
  done
}

# menu_item KEY: opens the icon's menu and takes the item with that letter.
# A click that comes right after the menu closed may go to its closing; the
# right click is given again then.
menu_item() {
  local menu=
  for _ in 1 2 3; do
    click_icon 3
    for _ in $(seq 20); do
      menu=$(xdotool search --onlyvisible --pid "$lumvik_pid" 2>/dev/null |
        grep -vx -e "$window" -e "$((icon))" | head -n 1)
      [ -n "$menu" ] && break 2
      sleep 0.1
    done
  done
  [ -n "$menu" ] || { fail "no menu on a right click"; return 1; }
  xdotool key "$1"
  for _ in $(seq 20); do
    xwininfo -id "$menu" 2>/dev/null | grep -q IsViewable || return 0
    sleep 0.1
  done
  fail "the menu stayed open after $1"
}

# No tray: the program starts, shows nothing beside its window, and works as
# ever.
start_lumvik "$lumvik" "$scratch/lumvik.log" || exit 1
shown=$(xdotool search --onlyvisible --pid "$lumvik_pid" | wc -l)
[ "$shown" -eq 1 ] || fail "without a tray: $shown windows shown, not the window alone"
xdotool key w
copy "i kot"
expect_paste "without a tray" "i&nbsp;kot"
xdotool key w
sleep 1.2

# A tray that comes later takes the icon, greyed while off.
start_trayer --widthtype request
pids+=("$trayer_pid")
find_tray_icon || { fail "the icon did not come into a tray started later"; exit 1; }
sleep 0.5
read -r off_colour off_digest <<<"$(pixels)"
[ "$off_colour" -eq 0 ] || fail "switched off, $off_colour of the icon's pixels are in colour"

click_icon
pixels_after_change "$off_digest"
on_digest=$digest
[ "$on_digest" != "$off_digest" ] || fail "the icon looks the same on and off"
[ "$colour" -gt 100 ] || fail "switched on, only $colour of the icon's pixels are in colour"
copy "z domu i do szkoły"
expect_paste "switched on by a click" "z&nbsp;domu i&nbsp;do szkoły"

click_icon
pixels_after_change "$on_digest"
[ "$digest" = "$off_digest" ] || fail "switched off again, the icon is not greyed as before ($colour in colour)"
copy "a kot"
expect_left_alone "switched off by a second click" "a kot"

# The menu: start at login on, then off again, then close.
menu_item u
for _ in $(seq 20); do [ -f "$autostart" ] && break; sleep 0.1; done
if [ -f "$autostart" ]; then
  grep -qx 'Exec=lumvik --on' "$autostart" || fail "autostart entry: $(grep Exec "$autostart")"
  desktop-file-validate "$autostart" || fail "the autostart entry is no valid desktop entry"
else
  fail "Uruchamiaj przy logowaniu wrote no $autostart"
fi
menu_item u
for _ in $(seq 20); do [ -f "$autostart" ] || break; sleep 0.1; done
[ -f "$autostart" ] && fail "Uruchamiaj przy logowaniu, again, left $autostart"
menu_item z
expect_ended "the tray's menu" Zamknij

# Closing the window ends the program while its icon is in the tray. The
# window is the one with the caption: the icon may be shown first.
"$lumvik" >"$scratch/lumvik.log" 2>&1 &
lumvik_pid=$!
window=$(timeout 10 xdotool search --sync --onlyvisible --pid "$lumvik_pid" --name '\(' | head -n 1)
[ -n "$window" ] || { fail "the window did not appear beside the tray"; exit 1; }
find_tray_icon || fail "no icon in the tray on a start beside it"
"$here/close_window.py" "$window"
expect_ended "the window's close" "closing it"

[ "$failures" -eq 0 ] || { cat "$scratch/lumvik.log"; exit 1; }
echo "lumvik in the tray: all cases passed"
