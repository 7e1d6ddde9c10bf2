# Sourced by the scripts that run Lumvik and its peers on a real headless
# sway with XWayland. sway refuses to run as root, so under root the session
# belongs to nobody, and as_user runs its clients as that user too.

# as_user COMMAND...: the command as the session's user, in its environment.
as_user() { "${user_command[@]}" "$@"; }

# start_as_user COMMAND...: the same in the background, its process id in
# pids and in started.
start_as_user() {
  (exec "${user_command[@]}" "$@") &
  started=$!
  pids+=("$started")
}

# start_sway DIR: starts sway in a process group of its own with a runtime
# folder and XWayland in DIR; exports WAYLAND_DISPLAY, DISPLAY,
# XDG_RUNTIME_DIR and SWAYSOCK for it and sets sway_pid.
start_sway() {
  sway_dir=$1
  user_command=()
  if [ "$(id -u)" -eq 0 ]; then
    user_command=(setpriv --reuid=nobody --regid=nogroup --clear-groups
      env HOME="$sway_dir")
    chown nobody:nogroup "$sway_dir"
  fi
  chmod 755 "$sway_dir"
  export XDG_RUNTIME_DIR=$sway_dir/runtime
  as_user mkdir -m 700 "$XDG_RUNTIME_DIR"
  # XWayland starts with the first X client; DISPLAY is known at once.
  printf 'xwayland enable\nexec printenv DISPLAY >%s/display\n' "$sway_dir" \
    >"$sway_dir/config"
  unset WAYLAND_DISPLAY DISPLAY SWAYSOCK QT_QPA_PLATFORM
  export XDG_SESSION_TYPE=wayland
  WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    setsid "${user_command[@]}" sway -c "$sway_dir/config" \
    >"$sway_dir/sway.log" 2>&1 &
  sway_pid=$!
  local socket
  for _ in $(seq 100); do
    socket=$(cd "$XDG_RUNTIME_DIR" && ls wayland-* 2>/dev/null | grep -v lock | head -n 1)
    [ -n "$socket" ] && [ -s "$sway_dir/display" ] && break
    sleep 0.1
  done
  if [ -z "$socket" ] || [ ! -s "$sway_dir/display" ]; then
    echo "sway did not start"
    cat "$sway_dir/sway.log"
    return 1
  fi
  export WAYLAND_DISPLAY=$socket
  DISPLAY=$(cat "$sway_dir/display")
  export DISPLAY
  SWAYSOCK=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock 2>/dev/null | head -n 1)
  export SWAYSOCK
}

# end_sway: ends sway with everything it started; says so when anything of
# the session's is left.
end_sway() {
  [ -n "${sway_pid:-}" ] || return 0
  kill -- -"$sway_pid" 2>/dev/null
  for _ in $(seq 50); do
    kill -0 -- -"$sway_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL -- -"$sway_pid" 2>/dev/null
  wait "$sway_pid" 2>/dev/null
  if pgrep -g "$sway_pid" >/dev/null; then
    echo "FAIL: left behind by sway: $(pgrep -a -g "$sway_pid")"
    return 1
  fi
  sway_pid=
}

# focused_app: the app_id (Wayland) or class (X11) of the focused window.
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

# sway_test_session: for a test script, a scratch folder, the failure count
# of checks.sh and sway; the programs whose ids the script adds to pids and
# sway end with the script, and the folder goes.
sway_test_session() {
  scratch=$(mktemp -d)
  source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
  pids=()
  trap end_sway_test_session EXIT
  start_sway "$scratch"
}

end_sway_test_session() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  end_sway || failures=$((failures + 1))
  wait 2>/dev/null
  rm -rf "$scratch"
}
