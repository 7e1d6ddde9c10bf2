#!/usr/bin/env bash
# lumvik-convert -i on a full disk: a file that stays as it is needs no
# room, and one that would change stays as it was, the reason named. The
# disk is a small tmpfs in a mount namespace of the test's own, which ends
# with it. Needs: util-linux (unshare, mount), coreutils.
set -u
convert=$1
if [ "${2:-}" != --inside ]; then
  # As an ordinary user, a user namespace of its own may mount the tmpfs.
  namespace=(unshare --mount)
  [ "$(id -u)" -eq 0 ] || namespace=(unshare --user --map-root-user --mount)
  if ! "${namespace[@]}" true 2>/dev/null; then
    echo "SKIP: no mount namespace may be made here, so no tmpfs mounted"
    exit 77
  fi
  exec "${namespace[@]}" bash "$0" "$convert" --inside
fi

scratch=$(mktemp -d)
disk=$scratch/disk
trap 'umount "$disk" 2>/dev/null; rm -rf "$scratch"' EXIT
source "$(dirname "$0")/checks.sh"
source "$(dirname "$0")/convert_checks.sh"
: >"$scratch/empty"
mkdir "$disk"
mount -t tmpfs -o size=64k tmpfs "$disk" || { echo "SKIP: no tmpfs may be mounted here"; exit 77; }
printf 'a&nbsp;b\n' >"$disk/same.txt"
printf 'a b\n' >"$disk/changed.txt"
head -c 1M /dev/zero >"$disk/filler" 2>/dev/null
printf x 2>/dev/null >"$disk/probe" && fail "the disk is not full"
rm -f "$disk/probe"

expect "full disk: unchanged file" 0 "$scratch/empty" "" -- "$convert" -i "$disk/same.txt"
expect "full disk: changed file" 1 "$scratch/empty" "^lumvik-convert: $disk/changed.txt: No space left on device$" -- \
  "$convert" -i "$disk/changed.txt"
[ "$(cat "$disk/changed.txt")" = 'a b' ] || fail "full disk: changed file: not as it was"
[ -z "$(leftovers "$disk")" ] || fail "full disk: temporary file left behind"

[ "$failures" -eq 0 ] || exit 1
echo "lumvik-convert -i on a full disk: all cases passed"
