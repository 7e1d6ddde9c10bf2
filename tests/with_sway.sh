#!/usr/bin/env bash
# with_sway.sh COMMAND...: runs the command on a headless sway of its own
# (as nobody under root), then ends sway and all it started.
set -u
source "$(dirname "$0")/wayland_session.sh"
scratch=$(mktemp -d)
start_compositor sway "$scratch" || { rm -rf "$scratch"; exit 1; }
as_user "$@"
status=$?
end_compositor || status=1
rm -rf "$scratch"
exit "$status"
