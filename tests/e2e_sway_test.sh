#!/usr/bin/env bash
# Lumvik in a sway session, end to end: on a real headless sway it runs on
# XWayland in the background while a native Wayland program (weston-flower)
# holds the focus, and wl-clipboard plays the user's editor. sway hands the
# clipboard to no X11 program in the background, so every conversion here
# goes through data control.
#   e2e_sway_test.sh LUMVIK WAYLAND_OWNER KEEPER
# Needs sway, xwayland, wl-clipboard, weston (its demo clients), xdotool,
# xclip, x11-utils and python3-xlib.
set -u
lumvik=$1
owner_program=$2
keeper=$(readlink -f "$3")
here=$(dirname "$0")
source "$here/wayland_session.sh"
wayland_test_session sway || exit 1

now_ms() { echo $(($(date +%s%N) / 1000000)); }
paste_text() { as_user timeout 5 wl-paste --no-newline "$@" 2>/dev/null; }

# copy TEXT [OPTION]...: wl-copy serves TEXT until another copy takes over;
# sets copied_at.
copy() {
  copied_at=$(now_ms)
  start_as_user wl-copy --foreground "${@:2}" -- "$1" >/dev/null 2>&1
  copier=$started
}

# expect_converted WHAT TEXT [LIMIT_MS [OPTION]...]: wl-paste reads TEXT
# within LIMIT_MS (2000) of the copy; took is how long it took.
expect_converted() {
  local got limit=${3:-2000}
  while :; do
    got=$(paste_text "${@:4}")
    took=$(($(now_ms) - copied_at))
    [ "$got" = "$2" ] && { echo "$1: converted in $took ms"; return 0; }
    [ "$took" -gt "$limit" ] && break
    sleep 0.02
  done
  fail "$1: after $took ms the clipboard holds '${got:0:80}', not '$2'"
  return 1
}

# start_owner ARGUMENT...: wayland_owner, once its copy is the selection;
# sets owner.
start_owner() {
  local out=$scratch/owner.$RANDOM
  copied_at=$(now_ms)
  start_as_user "$owner_program" "$@" >"$out" 2>&1
  owner=$started
  for _ in $(seq 50); do grep -q ready "$out" && return; sleep 0.1; done
  cat "$out"
  echo "FAIL: the test owner did not start: wayland_owner $*"
  exit 1
}

hex() { printf '%s' "$1" | od -An -tx1 | tr -d ' \n'; }

start_as_user "$lumvik" --on >"$scratch/lumvik.log" 2>&1
lumvik_pid=$started
window=$(as_user timeout 10 xdotool search --sync --onlyvisible --pid "$lumvik_pid" | head -n 1)
[ -n "$window" ] || { cat "$scratch/lumvik.log"; echo "FAIL: the window did not appear"; exit 1; }
grep -q 'lumvik: clipboard: Wayland data control (.*data_control_manager_v1)' \
  "$scratch/lumvik.log" || fail "data control was not chosen: $(cat "$scratch/lumvik.log")"

start_as_user weston-flower >/dev/null 2>&1
for _ in $(seq 50); do [ "$(focused_app)" = org.freedesktop.weston.flower ] && break; sleep 0.1; done
[ "$(focused_app)" = org.freedesktop.weston.flower ] ||
  { echo "FAIL: the Wayland program did not take the focus: $(focused_app)"; exit 1; }

copy "i w domu"
expect_converted "a copy in a Wayland program" "i&nbsp;w&nbsp;domu"

for word in kot psem tym; do
  copy "a $word"
  expect_converted "one of three copies in a row: a $word" "a&nbsp;$word"
done
[ "$(focused_app)" = org.freedesktop.weston.flower ] ||
  fail "the focus moved to $(focused_app)"

# A browser's copy: its HTML is converted as well, keeping its lines.
start_owner "text/plain;charset=utf-8=$(hex 'kot i pies')" \
  "text/html=$(hex $'<p>kot i\npies</p>')"
expect_converted "the text of a copy with HTML" "kot i&nbsp;pies"
expect_converted "the HTML of a copy with HTML" $'<p>kot i&nbsp;pies</p>' 2000 \
  --type text/html

# A picture beside the text comes back as it came.
start_owner "UTF8_STRING=$(hex 'i w obrazek')" "image/png=89504e470d0a1a0a00"
expect_converted "the text beside a picture" "i&nbsp;w&nbsp;obrazek"
[ "$(as_user timeout 5 wl-paste --type image/png | od -An -tx1 | tr -d ' \n')" = \
  89504e470d0a1a0a00 ] ||
  fail "the picture beside the text did not come back as it came"

# Secrets and the primary selection are left as they are.
start_owner "x-kde-passwordManagerHint=$(hex secret)" "UTF8_STRING=$(hex 'i w domu')"
copy "w kącie" --primary
sleep 2.5
[ "$(paste_text)" = "i w domu" ] || fail "a secret was converted: '$(paste_text)'"
[ "$(paste_text --primary)" = "w kącie" ] ||
  fail "the primary selection was touched: '$(paste_text --primary)'"

# A copy in an X11 program, pasted in a Wayland one.
start_as_user xmessage -name lumvik-test "X11" >/dev/null 2>&1
xmessage_pid=$started
for _ in $(seq 50); do [ "$(focused_app)" = Xmessage ] && break; sleep 0.1; done
copied_at=$(now_ms)
printf 'a z kotem' | as_user xclip -selection clipboard -i
expect_converted "a copy in an X11 program" "a&nbsp;z&nbsp;kotem"
kill "$xmessage_pid"

# An owner that never answers: the window answers every ping at once
# meanwhile, and the next copy converts.
start_owner --ignore all --for 8 "UTF8_STRING=$(hex 'kot i pies')"
as_user "$here/net_wm_ping.py" "$window" 7 100 200 >"$scratch/ping.out" 2>&1
ping_status=$?
cat "$scratch/ping.out"
[ "$ping_status" -eq 0 ] || fail "pings while the owner hangs: status $ping_status"
for _ in $(seq 30); do kill -0 "$owner" 2>/dev/null || break; sleep 0.1; done
copy "kot i pies"
expect_converted "the copy after the hung owner" "kot i&nbsp;pies" 6000

# A newer copy is never overwritten by the conversion of an older one: a
# 20 MB copy, then, at delays spread over the time it takes, a short one.
line='To jest długi tekst o kocie i psie, który w domu leży.'
yes "$line" | head -n $((20000000 / (${#line} + 1))) >"$scratch/big.txt"
# copy_big: returns once the big copy is the selection, no longer Lumvik's
# converted one, whose MIME types name it.
copy_big() {
  copied_at=$(now_ms)
  start_as_user sh -c 'exec wl-copy --foreground <"$0"' "$scratch/big.txt"
  big_owner=$started
  for _ in $(seq 200); do
    as_user timeout 1 wl-paste --list-types | grep -q '^application/x-lumvik-copy' ||
      return 0
    sleep 0.01
  done
  echo "FAIL: wl-copy did not take the clipboard with the big text"
  exit 1
}
copy_big
for _ in $(seq 300); do kill -0 "$big_owner" 2>/dev/null || break; sleep 0.05; done
kill -0 "$big_owner" 2>/dev/null && fail "the big copy was not converted within 15 s"
big_took=$(($(now_ms) - copied_at))
echo "the 20 MB copy took $big_took ms to convert"
for trial in 0 1 2 3 4; do
  copy_big
  sleep "$(awk -v ms="$((big_took * trial / 4))" 'BEGIN { print ms / 1000 }')"
  copy "Kopia $trial: a kot"
  expect_converted "a short copy $trial/4 of the way into a long one" \
    "Kopia $trial: a&nbsp;kot" 6000
  sleep 1.5
  got=$(paste_text | head -c 200)
  [ "$got" = "Kopia $trial: a&nbsp;kot" ] ||
    fail "short copy $trial: later the clipboard holds '${got:0:60}'"
done

# The keepers serving this session's compositor.
keepers() {
  local process
  for process in /proc/[0-9]*; do
    [ "$(readlink "$process/exe" 2>/dev/null)" = "$keeper" ] || continue
    tr '\0' '\n' <"$process/environ" 2>/dev/null |
      grep -qx "XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR" && echo "${process#/proc/}"
  done
}

# end_keeping WHAT PID TEXT: the program, ended as the desktop ends it, leaves a
# keeper with its last conversion TEXT, which ends at the next copy.
end_keeping() {
  local kept
  kill "$2"
  for _ in $(seq 50); do kill -0 "$2" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$2" 2>/dev/null && fail "$1: the program did not end"
  [ "$(paste_text)" = "$3" ] || fail "$1: after the end the clipboard holds '$(paste_text)'"
  kept=$(keepers)
  [ -n "$kept" ] || fail "$1: no keeper serves the clipboard after the end"
  # shellcheck disable=SC2206
  pids+=($kept)
  copy "nowy tekst"
  for _ in $(seq 50); do [ -z "$(keepers)" ] && break; sleep 0.1; done
  [ -z "$(keepers)" ] || fail "$1: the keeper did not end when another program copied"
}

end_keeping "the end on XWayland" "$lumvik_pid" "Kopia 4: a&nbsp;kot"

# As a native Wayland program (no DISPLAY) it converts just as well.
start_as_user env -u DISPLAY "$lumvik" --on >"$scratch/native.log" 2>&1
native_pid=$started
wait_for_line 'lumvik: clipboard:' "$scratch/native.log" >/dev/null
grep -q 'lumvik: clipboard: Wayland data control' "$scratch/native.log" ||
  fail "native Wayland: data control was not chosen: $(cat "$scratch/native.log")"
sleep 1
copy "i w domu"
expect_converted "a copy, Lumvik on native Wayland" "i&nbsp;w&nbsp;domu"
grep -q 'on native Wayland' "$scratch/native.log" &&
  fail "native Wayland with data control: warned that nothing is converted"
end_keeping "the end on native Wayland" "$native_pid" "i&nbsp;w&nbsp;domu"

[ "$failures" -eq 0 ] || { cat "$scratch/lumvik.log"; exit 1; }
echo "sway session: all checks passed"
