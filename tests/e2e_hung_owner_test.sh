#!/usr/bin/env bash
# A clipboard owner that never answers must not freeze Lumvik: while it holds
# the clipboard, the window answers every ping at once and W and Z work;
# after it goes, the next copy converts. The failed read leaves a warning.
#   e2e_hung_owner_test.sh LUMVIK
# Needs xvfb, xdotool, xclip and python3-xlib.
set -u
lumvik=$1
source "$(dirname "$0")/e2e_session.sh"
start_lumvik "$lumvik" "$scratch/lumvik.log" || exit 1

# status_shown yes|no WHEN: the red status line shows (switched on) or not,
# within about three ticks.
status_shown() {
  local red
  for _ in $(seq 30); do
    red=$("$here/red_pixels.py" "$window") || { fail "$2: no picture of the window"; return; }
    if [ "$1" = yes ] && [ "$red" -gt 20 ]; then return; fi
    if [ "$1" = no ] && [ "$red" -eq 0 ]; then return; fi
    sleep 0.1
  done
  fail "$2: the status line shown is not '$1' ($red red pixels)"
}

xdotool key w
status_shown yes "switched on"

start_owner --ignore all --for 15 UTF8_STRING="$(printf 'kot i pies' | hex)"

"$here/net_wm_ping.py" "$window" 14 100 200 >"$scratch/ping.out" 2>&1 &
pinger=$!
pids+=("$pinger")
sleep 4
xdotool key w
status_shown no "W while the owner hangs (off)"
sleep 2
xdotool key w
status_shown yes "W while the owner hangs (on)"
wait "$pinger"
ping_status=$?
cat "$scratch/ping.out"
[ "$ping_status" -eq 0 ] || fail "pings while the owner hangs: status $ping_status"
# The read that failed is logged on standard error, in its category.
grep -q "^lumvik.clipboard: the clipboard's owner did not answer" "$scratch/lumvik.log" ||
  fail "no warning of the failed read: $(cat "$scratch/lumvik.log")"

# It holds the clipboard for 15 s from its start.
for _ in $(seq 100); do kill -0 "$owner" 2>/dev/null || break; sleep 0.1; done
kill -0 "$owner" 2>/dev/null && fail "the hung owner did not end after 15 s"

copy "kot i pies"
expect_paste "the copy after the hung owner" "kot i&nbsp;pies"

# Z while an owner hangs ends the program as at any other time.
start_owner --ignore all UTF8_STRING="$(printf kot | hex)"
sleep 1.5
end_with_z "Z while the owner hangs"

[ "$failures" -eq 0 ] || { cat "$scratch/lumvik.log"; exit 1; }
echo "hung owner: all checks passed"
