#!/usr/bin/env bash
# Lumvik on a panel: the real program on Xvfb, first with no tray at all,
# then in trayer's XEmbed tray, clicked with xdotool, with xclip as the
# editor that copies and pastes.
set -u
lumvik=$1
here=$(dirname "$0")
source "$here/xvfb_session.sh"
xvfb_test_session || exit 1
# The start at login goes to a folder of the test's own.
export XDG_CONFIG_HOME=$scratch/config
autostart=$XDG_CONFIG_HOME/autostart/org.lumvik.Lumvik.desktop

paste_text() { timeout 5 xclip -selection clipboard -o 2>/dev/null; }

# copy TEXT: xclip owns the clipboard until another program takes it.
copy() {
  printf '%s' "$1" | xclip -quiet -selection clipboard -i >/dev/null 2>&1 &
  owner=$!
  pids+=("$owner")
  sleep 0.2
}

# expect_converted WHAT TEXT: within about two seconds of the copy.
expect_converted() {
  local got
  for _ in $(seq 40); do
    got=$(paste_text)
    [ "$got" = "$2" ] && return 0
    sleep 0.05
  done
  fail "$1: the clipboard holds '$got', not '$2'"
}

# expect_left_alone WHAT TEXT: two ticks later, the owner still owns it.
expect_left_alone() {
  sleep 2.5
  kill -0 "$owner" 2>/dev/null || fail "$1: the clipboard was taken from its owner"
  local got
  got=$(paste_text)
  [ "$got" = "$2" ] || fail "$1: the clipboard holds '$got', not '$2'"
}

# tray_icon: the window that trayer's panel holds, empty when none.
tray_icon() {
  local panel
  panel=$(xdotool search --classname '^panel$' 2>/dev/null | head -n 1)
  [ -n "$panel" ] && xwininfo -tree -id "$panel" | awk '/"Lumvik"/ {print $1; exit}'
}

wait_for_tray_icon() {
  for _ in $(seq 50); do
    icon=$(tray_icon)
    [ -n "$icon" ] && return 0
    sleep 0.1
  done
  return 1
}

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

# ends WHAT: the program ends within two seconds, with status 0.
ends() {
  for _ in $(seq 20); do kill -0 "$lumvik_pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$lumvik_pid" 2>/dev/null; then
    fail "$1 did not end the program"
    return
  fi
  wait "$lumvik_pid"
  local status=$?
  [ "$status" -eq 0 ] || fail "$1 ended the program with status $status"
}

# No tray: the program starts, shows nothing beside its window, and works as
# ever.
start_lumvik "$lumvik" "$scratch/lumvik.log" || exit 1
shown=$(xdotool search --onlyvisible --pid "$lumvik_pid" | wc -l)
[ "$shown" -eq 1 ] || fail "without a tray: $shown windows shown, not the window alone"
xdotool key w
copy "i kot"
expect_converted "without a tray" "i&nbsp;kot"
xdotool key w
sleep 1.2

# A tray that comes later takes the icon, greyed while off.
trayer --edge top --align right --widthtype request --height 24 \
  >"$scratch/trayer.log" 2>&1 &
pids+=($!)
wait_for_tray_icon || { fail "the icon did not come into a tray started later"; cat "$scratch/trayer.log"; exit 1; }
sleep 0.5
read -r off_colour off_digest <<<"$(pixels)"
[ "$off_colour" -eq 0 ] || fail "switched off, $off_colour of the icon's pixels are in colour"

click_icon
pixels_after_change "$off_digest"
on_digest=$digest
[ "$on_digest" != "$off_digest" ] || fail "the icon looks the same on and off"
[ "$colour" -gt 100 ] || fail "switched on, only $colour of the icon's pixels are in colour"
copy "z domu i do szkoły"
expect_converted "switched on by a click" "z&nbsp;domu i&nbsp;do szkoły"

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
ends "Zamknij in the tray's menu"

# Closing the window ends the program while its icon is in the tray. The
# window is the one with the caption: the icon may be shown first.
"$lumvik" >"$scratch/lumvik.log" 2>&1 &
lumvik_pid=$!
window=$(timeout 10 xdotool search --sync --onlyvisible --pid "$lumvik_pid" --name '\(' | head -n 1)
[ -n "$window" ] || { fail "the window did not appear beside the tray"; exit 1; }
wait_for_tray_icon || fail "no icon in the tray on a start beside it"
"$here/close_window.py" "$window"
ends "closing the window"

[ "$failures" -eq 0 ] || { cat "$scratch/lumvik.log"; exit 1; }
echo "lumvik in the tray: all cases passed"
