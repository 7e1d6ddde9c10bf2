# Sourced by the scripts that run Lumvik and its peers in a real Wayland
# session with XWayland: sway and KWin headless, Weston and mutter nested on
# an Xvfb of their own (which gives them the keyboard that programs copying
# without data control need). sway refuses to run as root, so under root its
# session belongs to nobody, and as_user runs the session's clients as that
# user too.

# as_user COMMAND...: the command as the session's user, in its environment.
as_user() { "${user_command[@]}" "$@"; }

# start_as_user COMMAND...: the same in the background, its process id in
# pids and in started.
start_as_user() {
  (exec "${user_command[@]}" "$@") &
  started=$!
  pids+=("$started")
}

# wait_for_file FILE: until it holds something, for up to ten seconds.
wait_for_file() {
  for _ in $(seq 100); do [ -s "$1" ] && return 0; sleep 0.1; done
  return 1
}

# wait_for_line PATTERN FILE: until the file has a line that matches, for up
# to ten seconds; prints the first such line.
wait_for_line() {
  for _ in $(seq 100); do
    grep -m 1 -E "$1" "$2" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# start_nested_xvfb: the X server that Weston and mutter draw on.
start_nested_xvfb() {
  Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp \
    3>"$session_dir/xvfb.display" 2>"$session_dir/xvfb.log" &
  xvfb_pid=$!
  wait_for_file "$session_dir/xvfb.display" || { echo "Xvfb did not start"; return 1; }
  nested_display=:$(cat "$session_dir/xvfb.display")
}

start_sway() {
  if [ "$(id -u)" -eq 0 ]; then
    user_command=(setpriv --reuid=nobody --regid=nogroup --clear-groups
      env HOME="$session_dir")
    chown nobody:nogroup "$session_dir"
  fi
  as_user mkdir -m 700 "$XDG_RUNTIME_DIR"
  # XWayland starts with the first X client; DISPLAY is known at once.
  printf 'xwayland enable\nexec printenv DISPLAY >%s/display\n' "$session_dir" \
    >"$session_dir/config"
  WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    setsid "${user_command[@]}" sway -c "$session_dir/config" \
    >"$session_dir/compositor.log" 2>&1 &
  compositor_pid=$!
  wait_for_file "$session_dir/display" || return 1
  DISPLAY=$(cat "$session_dir/display")
  WAYLAND_DISPLAY=$(cd "$XDG_RUNTIME_DIR" && ls wayland-* | grep -v lock | head -n 1)
  SWAYSOCK=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock | head -n 1)
  export SWAYSOCK
}

start_kwin() {
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  # The installed binary carries a file capability that a container may
  # refuse; a copy carries none.
  cp "$(command -v kwin_wayland)" "$session_dir/kwin_wayland"
  WAYLAND_DISPLAY=lumvik-kwin
  HOME=$session_dir setsid dbus-run-session -- "$session_dir/kwin_wayland" \
    --virtual --xwayland --socket "$WAYLAND_DISPLAY" --width 1280 --height 800 \
    "sh -c 'env >$session_dir/kwin.env; exec sleep infinity'" \
    >"$session_dir/compositor.log" 2>&1 &
  compositor_pid=$!
  wait_for_file "$session_dir/kwin.env" || return 1
  DISPLAY=$(sed -n 's/^DISPLAY=//p' "$session_dir/kwin.env")
  XAUTHORITY=$(sed -n 's/^XAUTHORITY=//p' "$session_dir/kwin.env")
  export XAUTHORITY
}

start_weston() {
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  start_nested_xvfb || return 1
  WAYLAND_DISPLAY=lumvik-weston
  DISPLAY=$nested_display setsid weston --no-config --backend=x11-backend.so \
    --xwayland --socket="$WAYLAND_DISPLAY" --idle-time=0 \
    >"$session_dir/compositor.log" 2>&1 &
  compositor_pid=$!
  local line
  line=$(wait_for_line 'xserver listening on display :[0-9]+' "$session_dir/compositor.log") ||
    return 1
  DISPLAY=${line##* }
}

start_mutter() {
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  start_nested_xvfb || return 1
  WAYLAND_DISPLAY=lumvik-mutter
  HOME=$session_dir DISPLAY=$nested_display setsid dbus-run-session -- \
    mutter --nested --wayland --wayland-display "$WAYLAND_DISPLAY" \
    >"$session_dir/compositor.log" 2>&1 &
  compositor_pid=$!
  local line
  line=$(wait_for_line 'Using public X11 display :[0-9]+' "$session_dir/compositor.log") ||
    return 1
  DISPLAY=$(sed 's/.*public X11 display \(:[0-9]*\).*/\1/' <<<"$line")
  XAUTHORITY=$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* | head -n 1)
  export XAUTHORITY
}

# start_compositor KIND DIR: starts KIND (sway, kwin, weston or mutter) in a
# process group of its own with a runtime folder in DIR, and exports
# WAYLAND_DISPLAY, DISPLAY (its XWayland's), XDG_RUNTIME_DIR and what else
# its clients need; sets compositor_pid.
start_compositor() {
  compositor=$1
  session_dir=$2
  user_command=()
  chmod 755 "$session_dir"
  unset WAYLAND_DISPLAY DISPLAY SWAYSOCK XAUTHORITY QT_QPA_PLATFORM
  export XDG_RUNTIME_DIR=$session_dir/runtime XDG_SESSION_TYPE=wayland
  if ! "start_$compositor" || [ -z "${DISPLAY:-}" ] || [ -z "${WAYLAND_DISPLAY:-}" ] ||
    [ ! -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ]; then
    echo "$compositor did not start"
    cat "$session_dir/compositor.log"
    return 1
  fi
  export DISPLAY WAYLAND_DISPLAY
}

# end_compositor: ends the compositor with everything it started; says so
# when anything of it is left.
end_compositor() {
  [ -n "${compositor_pid:-}" ] || return 0
  kill -- -"$compositor_pid" 2>/dev/null
  for _ in $(seq 50); do
    kill -0 -- -"$compositor_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL -- -"$compositor_pid" 2>/dev/null
  wait "$compositor_pid" 2>/dev/null
  [ -n "${xvfb_pid:-}" ] && { kill "$xvfb_pid"; wait "$xvfb_pid"; } 2>/dev/null
  local left
  left=$(pgrep -a -g "$compositor_pid")
  compositor_pid=
  xvfb_pid=
  [ -z "$left" ] || { echo "FAIL: left behind by the compositor: $left"; return 1; }
}

# focused_app: on sway, the app_id (Wayland) or class (X11) of the focused
# window.
focused_app() {
  as_user swaymsg -t get_tree | python3 -c '
import json, sys
def walk(node):
    if node.get("focused"):
        return node.get("app_id") or (node.get("window_properties") or {}).get("class") or ""
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        found = walk(child)
        if found is not None:
            return found
    return None
print(walk(json.load(sys.stdin)) or "")'
}

# wayland_test_session KIND: for a test script, a scratch folder, the
# failure count of checks.sh and the compositor; the programs whose ids the
# script adds to pids and the compositor end with the script, and the
# folder goes.
wayland_test_session() {
  scratch=$(mktemp -d)
  source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
  pids=()
  trap end_wayland_test_session EXIT
  start_compositor "$1" "$scratch"
}

end_wayland_test_session() {
  local left=0
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  end_compositor || left=1
  wait 2>/dev/null
  rm -rf "$scratch"
  [ "$left" -eq 0 ] || exit 1
}
