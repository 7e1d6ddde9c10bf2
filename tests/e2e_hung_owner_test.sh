#!/usr/bin/env bash
# A clipboard owner that never answers must not freeze Lumvik: while it holds
# the clipboard, the window answers every ping at once and W and Z work;
# after it goes, the next copy converts.
#   e2e_hung_owner_test.sh LUMVIK
# Needs xvfb, xdotool, xclip and python3-xlib.
set -u
lumvik=$1
here=$(dirname "$0")
source "$here/xvfb_session.sh"
source "$here/checks.sh"
scratch=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}" ${lumvik_pid:-} ${xvfb_pid:-}; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

start_xvfb "$scratch" || exit 1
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

# The file exists before the owner's shell opens it, for the wait below.
: >"$scratch/owner.out"
"$here/x11_owner.py" --ignore all --for 15 UTF8_STRING="$(printf 'kot i pies' | od -An -tx1 | tr -d ' \n')" \
  >"$scratch/owner.out" 2>&1 &
owner=$!
pids+=("$owner")
for _ in $(seq 50); do grep -q ready "$scratch/owner.out" && break; sleep 0.1; done
grep -q ready "$scratch/owner.out" || { cat "$scratch/owner.out"; echo "the hung owner did not start"; exit 1; }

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

# It holds the clipboard for 15 s from its start.
for _ in $(seq 100); do kill -0 "$owner" 2>/dev/null || break; sleep 0.1; done
kill -0 "$owner" 2>/dev/null && fail "the hung owner did not end after 15 s"

printf '%s' "kot i pies" | xclip -quiet -selection clipboard -i >/dev/null 2>&1 &
pids+=($!)
got=
for _ in $(seq 60); do
  got=$(timeout 5 xclip -selection clipboard -o 2>/dev/null)
  [ "$got" = "kot i&nbsp;pies" ] && break
  sleep 0.1
done
[ "$got" = "kot i&nbsp;pies" ] || fail "the copy after the hung owner: '$got'"

# Z while an owner hangs ends the program as at any other time.
: >"$scratch/owner2.out"
"$here/x11_owner.py" --ignore all UTF8_STRING=6b6f74 >"$scratch/owner2.out" 2>&1 &
pids+=($!)
for _ in $(seq 50); do grep -q ready "$scratch/owner2.out" && break; sleep 0.1; done
grep -q ready "$scratch/owner2.out" || { cat "$scratch/owner2.out"; echo "the second hung owner did not start"; exit 1; }
sleep 1.5
xdotool key z
for _ in $(seq 20); do kill -0 "$lumvik_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$lumvik_pid" 2>/dev/null; then
  fail "Z while the owner hangs: the program still runs after 2 s"
else
  wait "$lumvik_pid"
  status=$?
  [ "$status" -eq 0 ] || fail "Z while the owner hangs: exit status $status"
fi

[ "$failures" -eq 0 ] || { cat "$scratch/lumvik.log"; exit 1; }
echo "hung owner: all checks passed"
