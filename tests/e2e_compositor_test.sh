#!/usr/bin/env bash
# What a user of one compositor sees, as the README's Wayland table says it:
# Lumvik on XWayland in the background, a native Wayland program
# (weston-flower) in front, wl-clipboard as the editor. A copy in a Wayland
# program is converted within 2 s, so are three copies in a row, and so is a
# copy in an X11 program, pasted in a Wayland one. Each line it prints gives
# a case and its time from the copy to the converted text.
#   e2e_compositor_test.sh sway|kwin|weston|mutter LUMVIK
# Exits 77 (skipped) when the compositor is not installed.
set -u
compositor=$1
lumvik=$2
here=$(dirname "$0")
declare -A program=([sway]=sway [kwin]=kwin_wayland [weston]=weston [mutter]=mutter)
# Where the compositor offers data control, Lumvik uses it.
declare -A clipboard=([sway]="Wayland data control" [kwin]="Wayland data control"
  [weston]=X11 [mutter]=X11)
command -v "${program[$compositor]}" >/dev/null || {
  echo "no ${program[$compositor]}: skipped"
  exit 77
}
# mutter runs nested on Xvfb, which gives it a keyboard; later ones may not.
if [ "$compositor" = mutter ] && ! mutter --help 2>&1 | grep -q -- --nested; then
  echo "this mutter does not run nested: skipped"
  exit 77
fi
source "$here/wayland_session.sh"
wayland_test_session "$compositor" || exit 1

now_ms() { echo $(($(date +%s%N) / 1000000)); }
paste_text() { as_user timeout 5 wl-paste --no-newline 2>/dev/null; }
# The X11 window with the keyboard; none while a Wayland window has it.
focused_window() { as_user xdotool getwindowfocus 2>/dev/null; }

# wait_converted TEXT [COPIER]: wl-paste reads TEXT within 2 s of
# copied_at; sets got and took. Where there is no data control, wl-paste
# maps a surface to get the keyboard focus, and so would take it from a
# wl-copy that has not yet set the selection, which the compositor then
# refuses: while the copier, the wl-copy of that copy, still serves, it is
# left alone. It serves until a new selection, such as Lumvik's result,
# takes over.
wait_converted() {
  while :; do
    took=$(($(now_ms) - copied_at))
    if [ -z "${2:-}" ] || ! kill -0 "$2" 2>/dev/null || [ "$took" -gt 2000 ]; then
      got=$(paste_text)
      took=$(($(now_ms) - copied_at))
      [ "$got" = "$1" ] && return 0
      [ "$took" -gt 2000 ] && return 1
    fi
    sleep 0.02
  done
}

# copy_converted WHAT TEXT CONVERTED: wl-copy copies TEXT, and wl-paste
# reads CONVERTED within 2 s. A copy that the compositor never took
# (wl-copy gone, the clipboard as before) is no fault of Lumvik's: it is
# made again, and the line says so.
copy_converted() {
  local before attempt note=
  before=$(paste_text)
  for attempt in 1 2 3 4 5; do
    sleep 0.3
    copied_at=$(now_ms)
    start_as_user wl-copy --foreground -- "$2" >/dev/null 2>&1
    if wait_converted "$3" "$started"; then
      [ "$attempt" -gt 1 ] && note=" (copied $attempt times: wl-copy lost the copy at once)"
      echo "$compositor: $1: converted in $took ms$note"
      return 0
    fi
    kill -0 "$started" 2>/dev/null || [ "$got" != "$before" ] || continue
    break
  done
  fail "$compositor: $1: after $took ms the clipboard holds '$got', not '$3'"
}

# check_session: the table's cases, in the session that runs.
check_session() {
  start_as_user "$lumvik" --on >"$scratch/lumvik.log" 2>&1
  lumvik_pid=$started
  window=$(as_user timeout 10 xdotool search --sync --onlyvisible --pid "$lumvik_pid" | head -n 1)
  [ -n "$window" ] || { fail "the window did not appear: $(cat "$scratch/lumvik.log")"; return; }
  grep -q "lumvik: clipboard: ${clipboard[$compositor]}" "$scratch/lumvik.log" ||
    fail "not the clipboard expected (${clipboard[$compositor]}): $(cat "$scratch/lumvik.log")"

  start_as_user weston-flower >/dev/null 2>&1
  for _ in $(seq 20); do [ "$(focused_window)" != "$window" ] && break; sleep 0.1; done
  # mutter leaves the focus with a window that stays on top: the user goes
  # back to the editor as from any other window.
  [ "$(focused_window)" = "$window" ] && as_user xdotool windowminimize "$window"
  sleep 0.5
  [ "$(focused_window)" != "$window" ] || fail "Lumvik's window kept the focus"

  copy_converted "a copy in a Wayland program, Lumvik in the background" \
    "i w domu" "i&nbsp;w&nbsp;domu"
  for word in kot psem tym; do
    copy_converted "copy a $word of three in a row" "a $word" "a&nbsp;$word"
  done
  [ "$(focused_window)" != "$window" ] || fail "the conversions gave Lumvik the focus"

  start_as_user xmessage -name lumvik-test X11 >/dev/null 2>&1
  xmessage_window=$(as_user timeout 10 xdotool search --sync --onlyvisible --pid "$started" | head -n 1)
  for _ in $(seq 50); do [ "$(focused_window)" = "$xmessage_window" ] && break; sleep 0.1; done
  copied_at=$(now_ms)
  printf 'a z kotem' | as_user xclip -selection clipboard -i
  if wait_converted "a&nbsp;z&nbsp;kotem"; then
    echo "$compositor: a copy in an X11 program, pasted in a Wayland one: converted in $took ms"
  else
    fail "$compositor: a copy in an X11 program, pasted in a Wayland one: after $took ms the clipboard holds '$got'"
  fi
  kill "$lumvik_pid"
}

check_session
# Weston 10 at times dies of a segmentation fault in these runs: a session
# whose compositor died is run once more, and says so.
if ! kill -0 "$compositor_pid" 2>/dev/null; then
  echo "$compositor crashed: $(tail -n 3 "$scratch/compositor.log"); once more"
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  pids=()
  end_compositor
  rm -rf "$scratch"
  scratch=$(mktemp -d)
  failures=0
  start_compositor "$compositor" "$scratch" || exit 1
  check_session
  kill -0 "$compositor_pid" 2>/dev/null || fail "$compositor crashed again"
fi
[ "$failures" -eq 0 ] || { cat "$scratch/lumvik.log"; exit 1; }
echo "$compositor: all checks passed"
