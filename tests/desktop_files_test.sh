#!/usr/bin/env bash
# The desktop entry and the metainfo pass their validators, where installed.
# Usage: desktop_files_test.sh DESKTOP_ENTRY METAINFO
set -u
entry=$1
metainfo=$2
status=0
ran=0
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$entry" || status=1
  ran=1
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$metainfo" || status=1
  ran=1
fi
[ "$ran" -eq 1 ] || { echo "no validator installed"; exit 77; }
exit "$status"
