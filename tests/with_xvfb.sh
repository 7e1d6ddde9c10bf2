#!/usr/bin/env bash
# Runs a command on an X server (Xvfb) of its own, which ends with it.
#   with_xvfb.sh COMMAND [ARGUMENT]...
set -u
source "$(dirname "$0")/xvfb_session.sh"
scratch=$(mktemp -d)
trap 'kill ${xvfb_pid:-} 2>/dev/null; rm -rf "$scratch"' EXIT
start_xvfb "$scratch" || exit 1
"$@"
