#!/usr/bin/env bash
# The desktop entry and the metainfo pass their validators, where installed.
set -u
dist=$1
status=0
ran=0
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$dist/linux/org.lumvik.Lumvik.desktop" || status=1
  ran=1
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$dist/linux/org.lumvik.Lumvik.metainfo.xml" || status=1
  ran=1
fi
[ "$ran" -eq 1 ] || { echo "no validator installed"; exit 77; }
exit "$status"
