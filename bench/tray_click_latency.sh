#!/usr/bin/env bash
# The time from a click on Lumvik's tray icon to the changed state: the icon
# redrawn, and the window's status label shown (by the next tick, or at once
# while a tick has not hidden it yet) or emptied, with the real program in
# trayer's tray on Xvfb; median and maximum over 20 clicks.
# Usage: bench/tray_click_latency.sh [build/lumvik]
set -eu
lumvik=${1:-build/lumvik}
here=$(dirname "$0")
source "$here/../tests/xvfb_session.sh"
session_dir=$(mktemp -d)
trap 'kill ${lumvik_pid:-} ${trayer_pid:-} ${xvfb_pid:-} 2>/dev/null; rm -rf "$session_dir"' EXIT
start_xvfb "$session_dir"
start_trayer --widthtype request
sleep 1
"$lumvik" >"$session_dir/lumvik.log" 2>&1 &
lumvik_pid=$!
window=$(timeout 10 xdotool search --sync --onlyvisible --pid "$lumvik_pid" --name '\(' | head -n 1)
find_tray_icon || { echo "no icon in the tray"; exit 1; }
sleep 1

"$here/tray_click_times.py" "$icon" "$window" 20 >"$session_dir/times"
# summary: median and maximum of the whole milliseconds on standard input.
summary() {
  local sorted
  sorted=($(sort -n))
  local n=${#sorted[@]}
  echo "median ${sorted[n / 2]} ms, maximum ${sorted[n - 1]} ms"
}
# The clicks switch on and off by turns, starting from off.
echo "click to icon redrawn, 20 clicks: $(awk '{printf "%d\n", $1}' "$session_dir/times" | summary)"
echo "click to label shown, 10 switches on: $(awk 'NR % 2 == 1 {printf "%d\n", $2}' "$session_dir/times" | summary)"
echo "click to label emptied, 10 switches off: $(awk 'NR % 2 == 0 {printf "%d\n", $2}' "$session_dir/times" | summary)"
echo "all (ms, icon label): $(tr '\n' ' ' <"$session_dir/times")"
