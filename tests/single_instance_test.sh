#!/usr/bin/env bash
# One Lumvik per display, end to end on Xvfb under openbox: a second start
# hands its request to the running window and ends; a lock left by a killed
# Lumvik does not block the next start. Usage: single_instance_test.sh LUMVIK
set -u
lumvik=$1
source "$(dirname "$0")/xvfb_session.sh"
xvfb_test_session || exit 1
openbox >"$scratch/openbox.log" 2>&1 &
pids+=($!)
sleep 1

# second_start NAME [ARGUMENT]...: a later start ends at once with status 0.
second_start() {
  local name=$1 status
  shift
  timeout 10 "$lumvik" "$@" >"$scratch/second.log" 2>&1
  status=$?
  [ "$status" -eq 0 ] || fail "$name: the second start ended with $status: $(cat "$scratch/second.log")"
}

windows() { xdotool search --onlyvisible --classname '^lumvik$' 2>/dev/null | wc -l; }

# one_window NAME: the running window is the only one once a raise has
# settled; a window being mapped again may be missed for a moment.
one_window() {
  for _ in $(seq 20); do [ "$(windows)" -eq 1 ] && return 0; sleep 0.1; done
  fail "$1: $(windows) windows"
}

# converts NAME YES|NO: whether a copy is converted within two ticks.
converts() {
  printf 'kot i pies' | xclip -selection clipboard -i
  local got
  for _ in $(seq 25); do
    got=$(timeout 5 xclip -selection clipboard -o 2>/dev/null)
    [ "$got" = 'kot i&nbsp;pies' ] && break
    sleep 0.1
  done
  if [ "$2" = yes ]; then
    [ "$got" = 'kot i&nbsp;pies' ] || fail "$1: the copy was not converted: '$got'"
  else
    [ "$got" = 'kot i pies' ] || fail "$1: the copy was converted: '$got'"
  fi
}

hidden() { xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_HIDDEN; }

start_lumvik "$lumvik" "$scratch/first.log" || exit 1
first=$lumvik_pid

second_start "plain second start"
kill -0 "$first" 2>/dev/null || fail "plain second start: the first Lumvik ended"
one_window "plain second start"
converts "plain second start" no

# However the display is spelt, it is the same X server.
number=${DISPLAY#:}
for spelling in "unix:$number" ":$number.0" "unix:$number.0"; do
  DISPLAY=$spelling second_start "second start on $spelling"
  one_window "second start on $spelling"
done

second_start "second start with --on" --on
one_window "second start with --on"
converts "second start with --on" yes

xdotool windowminimize "$window"
for _ in $(seq 20); do hidden && break; sleep 0.1; done
hidden || fail "the window could not be minimised for the test"
second_start "second start raises a minimised window"
for _ in $(seq 20); do hidden || break; sleep 0.1; done
hidden && fail "second start raises a minimised window: still minimised"

kill -9 "$first"
wait "$first" 2>/dev/null
ls "$XDG_RUNTIME_DIR"/lumvik-*.lock >/dev/null 2>&1 || fail "no lock was left behind to test"
start_lumvik "$lumvik" "$scratch/after-crash.log" ||
  { fail "a stale lock blocked the next start"; exit 1; }
second_start "second start after a crash" --on
converts "second start after a crash" yes
kill "$lumvik_pid"
wait "$lumvik_pid" 2>/dev/null

# A start while the one before is on its way out, holding the lock but no
# longer answering, runs once that one has gone.
start_lumvik "$lumvik" "$scratch/leaving.log" || exit 1
leaving=$lumvik_pid
kill -STOP "$leaving"
"$lumvik" >"$scratch/after-leaving.log" 2>&1 &
next=$!
pids+=("$next")
sleep 1
kill -9 "$leaving"
wait "$leaving" 2>/dev/null
for _ in $(seq 50); do
  xdotool search --onlyvisible --pid "$next" >/dev/null 2>&1 && break
  sleep 0.1
done
kill -0 "$next" 2>/dev/null ||
  fail "a start while the one before was leaving ended: $(cat "$scratch/after-leaving.log")"
one_window "a start while the one before was leaving"
kill "$next"
wait "$next" 2>/dev/null

# Two starts at the same moment leave one Lumvik.
"$lumvik" >"$scratch/race1.log" 2>&1 &
pids+=($!)
"$lumvik" >"$scratch/race2.log" 2>&1 &
pids+=($!)
sleep 3
one_window "two starts at once"
[ "$(pgrep -c -P $$ -x lumvik)" -eq 1 ] || fail "two starts at once: $(pgrep -c -P $$ -x lumvik) programs run"

[ "$failures" -eq 0 ] || { cat "$scratch"/*.log; exit 1; }
echo "single instance: all cases passed"
