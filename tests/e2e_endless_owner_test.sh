#!/usr/bin/env bash
# An owner that never ends its INCR transfer: Lumvik gives up at the read
# limit, stays small, leaves the clipboard as it is and converts the next
# copy as ever.
#   e2e_endless_owner_test.sh LUMVIK
# Needs xvfb, xdotool, xclip and python3-xlib.
set -u
lumvik=$1
source "$(dirname "$0")/e2e_session.sh"
start_switched_on "$lumvik"

resident_mb() { awk '/^VmRSS:/ { print int($2 / 1024) }' "/proc/$lumvik_pid/status"; }

start_owner --incr UTF8_STRING UTF8_STRING="$(printf 'kot i pies ' | hex)"
# About four seconds bring 256 MB at the test owner's pace; a window without
# a limit passes 400 MB in as many.
peak=0
for _ in $(seq 100); do
  rss=$(resident_mb)
  [ "$rss" -gt "$peak" ] && peak=$rss
  if [ "$rss" -gt 400 ]; then
    kill "$owner"
    break
  fi
  sleep 0.1
done
echo "peak while the owner fed: $peak MB"
[ "$peak" -le 400 ] || fail "the window grew to $peak MB while the owner fed it"
[ "$(resident_mb)" -le 150 ] || fail "the window holds $(resident_mb) MB after giving up"
kill -0 "$owner" 2>/dev/null || fail "the endless owner lost the clipboard"
targets=$(timeout 5 xclip -selection clipboard -o -t TARGETS 2>/dev/null)
grep -q 'charset=utf-8' <<<"$targets" && fail "Lumvik wrote the clipboard: $targets"

copy "kot i pies"
expect_paste "the copy after the endless owner" "kot i&nbsp;pies"

[ "$failures" -eq 0 ] || { cat "$scratch/lumvik.log"; exit 1; }
echo "endless owner: all checks passed"
