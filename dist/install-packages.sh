#!/bin/sh
# Installs those of the named Debian packages that are missing; nothing when
# all are present. Uses sudo when not run as root.
# One question to dpkg for all of them: this runs before every build.
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "$@" 2>/dev/null |
  awk '$NF == "installed" && $(NF-1) == "ok" { print $1 }')
missing=
for package in "$@"; do
  printf '%s\n' "$installed" | grep -qx -- "$package" || missing="$missing $package"
done
[ -n "$missing" ] || exit 0
echo "Installing:$missing"
sudo=
[ "$(id -u)" -eq 0 ] || sudo=sudo
$sudo apt-get update
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $missing
