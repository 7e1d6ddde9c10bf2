#!/usr/bin/env bash
# Runs the README's `make test` as a newcomer would on a fresh machine of a
# Debian release: in a new minbase chroot that gets this tree, the packages
# installed with the network, the tests then run without it, in network and
# IPC namespaces of their own so that their X displays and sockets stay
# private. Everything it mounted is unmounted and the chroot is removed
# afterwards, also on failure or Ctrl-C.
#
# Usage (as root): dist/test-in-chroot.sh RELEASE [MIRROR]
#   RELEASE  a Debian codename, e.g. bookworm or trixie
#   MIRROR   the archive to bootstrap from; the host's own by default, the
#            first one in its apt sources that is not a security archive
# LUMVIK_CHROOT_DIR is the folder the chroot is made in (/var/tmp by
# default); JOBS=N caps the build's jobs (every core by default).
# Needs debootstrap, git, iproute2, mount and util-linux, and installs those
# missing.
set -euo pipefail

usage() {
  echo "usage: $0 RELEASE [MIRROR]" >&2
  exit 2
}
[ $# -eq 1 ] || [ $# -eq 2 ] || usage
release=$1
[[ $release =~ ^[a-z][a-z0-9-]*$ ]] || { echo "$0: not a release codename: $release" >&2; exit 2; }
[ -z "${JOBS:-}" ] || [[ $JOBS =~ ^[1-9][0-9]*$ ]] || { echo "$0: JOBS is not a number: $JOBS" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "$0: debootstrap, mount and chroot need root" >&2; exit 1; }

dist=$(cd "$(dirname "$0")" && pwd)
tree=$(dirname "$dist")
"$dist/install-packages.sh" debootstrap git iproute2 mount util-linux

# The first archive of the host's apt sources, in either format, that does
# not serve security updates.
host_mirror() {
  local file
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -r "$file" ] || continue
    awk '$1 == "deb" {
      i = 2
      if ($i ~ /^\[/) { while (i < NF && $i !~ /\]$/) i++; i++ }
      print $i, $(i + 1)
    }' "$file"
  done
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -r "$file" ] || continue
    awk 'BEGIN { RS = ""; FS = "\n" }
    {
      types = ""; uri = ""; suite = ""; enabled = "yes"
      for (i = 1; i <= NF; i++) {
        split($i, word, /[ \t]+/)
        key = tolower(word[1])
        if (key == "types:") types = " " substr($i, 7) " "
        else if (key == "uris:") uri = word[2]
        else if (key == "suites:") suite = word[2]
        else if (key == "enabled:") enabled = tolower(word[2])
      }
      if (types ~ /[ \t]deb[ \t]/ && enabled != "no" && uri != "") print uri, suite
    }' "$file"
  done
}
if [ $# -eq 2 ]; then
  mirror=$2
else
  mirror=$(host_mirror | awk '$2 !~ /security/ { print $1; exit }')
fi
[[ $mirror =~ ^(https?|file):///?[^[:space:]]+$ ]] ||
  { echo "$0: no http, https or file archive to bootstrap from: '$mirror'" >&2; exit 1; }

# A plain path, so that the mount table names it as it is.
parent=$(realpath -e "${LUMVIK_CHROOT_DIR:-/var/tmp}")
[[ $parent =~ ^/[A-Za-z0-9._/-]*$ ]] ||
  { echo "$0: give LUMVIK_CHROOT_DIR a path of letters, digits and ._-/: $parent" >&2; exit 1; }
# The packages and the build take about 3 GiB.
free_kib=$(df -Pk "$parent" | awk 'NR == 2 { print $4 }')
[ "$free_kib" -ge $((4 * 1024 * 1024)) ] ||
  { echo "$0: $parent has $((free_kib / 1024)) MiB free, under 4 GiB" >&2; exit 1; }

# What to undo at exit, the step added last first: each step adds to the
# list, none replaces it.
undo=()
at_exit() {
  undo=("$1" ${undo[@]+"${undo[@]}"})
}
child=
finish() {
  local status=$? step
  # The clean-up itself is not cut short.
  trap '' INT TERM HUP
  trap - EXIT
  [ -z "$child" ] || stop_child || status=1
  for step in ${undo[@]+"${undo[@]}"}; do
    "$step" || status=1
  done
  exit "$status"
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# A step runs in the background while the script waits, so that a signal
# reaches the traps at once.
run() {
  "$@" &
  child=$!
  wait "$child"
  child=
}
stop_child() {
  local signal
  for signal in TERM KILL; do
    kill -s "$signal" "$child" 2>/dev/null || return 0
    for _ in $(seq 100); do
      kill -0 "$child" 2>/dev/null || return 0
      sleep 0.1
    done
  done
  echo "$0: step $child outlived SIGKILL" >&2
  return 1
}

root=$(mktemp -d "$parent/lumvik-$release.XXXXXX")
# The chroot's / as on any machine, not mktemp's 0700: the tests run some
# programs as nobody.
chmod 755 "$root"
mounts_under_root() {
  awk -v root="$root" '$5 == root || index($5, root "/") == 1 { print $5 }' /proc/self/mountinfo
}
remove_chroot() {
  if [ -n "$(mounts_under_root)" ]; then
    echo "$0: $root still has mounts, so it stays:" >&2
    mounts_under_root >&2
    return 1
  fi
  rm -rf --one-file-system -- "$root"
}
at_exit remove_chroot

# Whatever still runs inside the chroot, first asked and then made to stop.
processes_in_root() {
  local proc link
  for proc in /proc/[0-9]*; do
    link=$(readlink "$proc/root" 2>/dev/null) || continue
    if [ "$link" = "$root" ] || [[ $link == "$root"/* ]]; then
      echo "${proc#/proc/}"
    fi
  done
}
stop_processes() {
  local signal pids
  for signal in TERM KILL; do
    pids=$(processes_in_root)
    [ -n "$pids" ] || return 0
    # shellcheck disable=SC2086
    kill -s "$signal" $pids 2>/dev/null || true
    for _ in $(seq 50); do
      [ -n "$(processes_in_root)" ] || return 0
      sleep 0.1
    done
  done
  echo "$0: processes in $root outlived SIGKILL: $(processes_in_root | tr '\n' ' ')" >&2
  return 1
}
# Everything mounted under the chroot, by this script or by debootstrap,
# the deepest first.
unmount_all() {
  local target status=0
  stop_processes || status=1
  for target in $(mounts_under_root | sort -r); do
    umount "$target" || umount --lazy "$target" || status=1
  done
  return "$status"
}
at_exit unmount_all

phase_start=$SECONDS
times=
phase_done() {
  times="$times$1: $((SECONDS - phase_start)) s; "
  echo "== $1 took $((SECONDS - phase_start)) s"
  phase_start=$SECONDS
}

echo "== debootstrap $release from $mirror into $root"
run debootstrap --variant=minbase "$release" "$root" "$mirror"
phase_done debootstrap

# No service that a package brings starts in the chroot.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod 755 "$root/usr/sbin/policy-rc.d"

# The tree as it is: tracked files with their changes, and new ones that git
# does not ignore (so not build/).
mkdir "$root/root/lumvik"
git -c safe.directory="$tree" -C "$tree" ls-files -z --cached --others --exclude-standard |
  tar -C "$tree" --null --files-from=- --ignore-failed-read -cf - |
  tar -C "$root/root/lumvik" -xf -

mount -t proc proc "$root/proc"
mount -t sysfs -o ro sysfs "$root/sys"
mount --bind /dev "$root/dev"
mount --make-private "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
mount --make-private "$root/dev/pts"
mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root/dev/shm"
mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root/tmp"

# A root login's environment, not this shell's.
in_chroot=(chroot "$root" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}"
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin)
run "${in_chroot[@]}" sh -c 'cd /root/lumvik && dist/install-packages.sh make && make test-deps'
phase_done "package install"

# Without the network: a namespace with nothing but its own loopback.
run unshare --net --ipc -- sh -c 'ip link set lo up && exec "$@"' sh \
  "${in_chroot[@]}" sh -c 'cd /root/lumvik && make test "$@"' sh ${JOBS:+"JOBS=$JOBS"}
phase_done "make test"

echo "== make test passed on $release: ${times%; }"
