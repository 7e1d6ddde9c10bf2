#!/usr/bin/env bash
# lumvik-convert -i: what a replaced file keeps, the files it refuses, and
# that it leaves nothing behind, also when a signal ends it.
# Needs: acl (getfacl, setfacl), attr (getfattr, setfattr), coreutils,
# util-linux (setpriv).
set -u
convert=$1
scratch=$(mktemp -d)
trap 'chmod -R u+rwx "$scratch"; rm -rf "$scratch"' EXIT
source "$(dirname "$0")/checks.sh"
source "$(dirname "$0")/convert_checks.sh"
chmod 755 "$scratch"
: >"$scratch/empty"
printf 'a&nbsp;b\n' >"$scratch/converted"

skip() {
  echo "SKIP: $*"
}

# What the file keeps. kept NAME SHOW SETUP: SETUP (sh, with $1 the file)
# prepares a file to convert; SHOW (sh, likewise) prints what must stay.
kept() {
  local name=$1 show=$2 setup=$3 file=$scratch/kept/file.txt
  rm -rf "$scratch/kept"
  mkdir "$scratch/kept"
  printf 'a b\n' >"$file"
  if ! sh -c "$setup" sh "$file" 2>"$scratch/err"; then
    skip "keeps $name: the file system does not allow it here: $(cat "$scratch/err")"
    return
  fi
  local before
  before=$(sh -c "$show" sh "$file")
  expect "keeps $name" 0 "$scratch/empty" "" -- "$convert" -i "$file"
  cmp -s "$file" "$scratch/converted" || fail "keeps $name: not converted"
  [ "$(sh -c "$show" sh "$file")" = "$before" ] ||
    fail "keeps $name: $before became $(sh -c "$show" sh "$file")"
}
kept "mode" 'stat -c %a "$1"' 'chmod 640 "$1"'
kept "set-ID bits" 'stat -c %a "$1"' 'chmod 6755 "$1"'
kept "an ACL" 'stat -c %a "$1"; getfacl -cp "$1"' 'chmod 640 "$1" && setfacl -m u:nobody:rw "$1"'
kept "no ACL in a folder with a default ACL" 'stat -c %a "$1"; getfacl -cp "$1"' \
  'chmod 640 "$1" && setfacl -d -m u:nobody:rwx "$(dirname "$1")"'
kept "extended attributes" 'getfattr -d "$1" 2>/dev/null' \
  'setfattr -n user.lumvik -v kept "$1" && setfattr -n user.empty "$1"'
if [ "$(id -u)" -eq 0 ]; then
  kept "owner and group" 'stat -c %U:%G "$1"' 'chown nobody:nogroup "$1"'
  kept "set-ID bits of another owner" 'stat -c %a:%U "$1"' 'chown nobody "$1" && chmod 6755 "$1"'
else
  skip "keeps owner and group: only root may give a file away"
fi

# A file that takes another owner does not keep the set-ID bits: the
# user's copy of a root program is no root program.
if [ "$(id -u)" -eq 0 ]; then
  mkdir "$scratch/shared"
  chmod 777 "$scratch/shared"
  printf 'a b\n' >"$scratch/shared/program"
  chmod 6755 "$scratch/shared/program"
  expect "set-ID bits go with the owner" 0 "$scratch/empty" "" -- as_nobody "$convert" -i "$scratch/shared/program"
  [ "$(stat -c %a:%U "$scratch/shared/program")" = 755:nobody ] ||
    fail "set-ID bits go with the owner: $(stat -c %a:%U "$scratch/shared/program")"
else
  skip "set-ID bits go with the owner: needs root and a second user"
fi

# A file that stays as it is needs no new file: it is converted also in
# a folder where none can be made.
mkdir "$scratch/locked"
cp "$scratch/converted" "$scratch/locked/same.txt"
chmod 555 "$scratch/locked"
expect "unchanged file in a read-only folder" 0 "$scratch/empty" "" -- as_nobody "$convert" -i "$scratch/locked/same.txt"

# What is not a regular file is named as such, neither opened nor read,
# and the files after it are still converted. refused NAME PATH
mkdir "$scratch/refused" "$scratch/refused/folder"
mkfifo "$scratch/refused/fifo"
refused() {
  printf 'a b\n' >"$scratch/refused/after.txt"
  expect "refused: $1" 1 "$scratch/empty" "^lumvik-convert: $2: not a regular file$" -- \
    timeout 10 "$convert" -i "$2" "$scratch/refused/after.txt"
  cmp -s "$scratch/refused/after.txt" "$scratch/converted" || fail "refused: $1: the file after it not converted"
}
refused "a FIFO" "$scratch/refused/fifo"
refused "a folder" "$scratch/refused/folder"
refused "a device" /dev/null

# Text that is not UTF-8 is refused, the file left as it was. not_text
# NAME MESSAGE BYTES...: the file holds the bytes that the commands give.
mkdir "$scratch/text"
not_text() {
  local name=$1 message=$2 file=$scratch/text/file.txt
  shift 2
  "$@" >"$file"
  cp "$file" "$scratch/text.orig"
  expect "not UTF-8: $name" 1 "$scratch/empty" "file.txt: not UTF-8 text: it $message$" -- "$convert" -i "$file"
  cmp -s "$file" "$scratch/text.orig" || fail "not UTF-8: $name: the file changed"
  [ -z "$(leftovers "$scratch/text")" ] || fail "not UTF-8: $name: a temporary file left behind"
}
utf16() { printf 'Ala ma kota\r\ni psa\r\n' | iconv -f UTF-8 -t UTF-16; }
long_then_nul() { yes 'kot i pies' | head -c $((3 << 20)); printf 'a\0b\n'; }
not_text "UTF-16 with its mark" "starts with a UTF-16 byte-order mark" utf16
not_text "a NUL byte far into a long file" "holds a NUL byte" long_then_nul

# A signal ends the conversion of a long file with its temporary file
# removed and the file as it was; the program dies by the signal.
mkdir "$scratch/signal"
yes 'kot i pies w domu' | head -c $((64 << 20)) >"$scratch/signal.orig"
for signal in INT TERM HUP; do
  cp "$scratch/signal.orig" "$scratch/signal/long.txt"
  # A command started in the background ignores SIGINT unless told not to.
  env --default-signal="$signal" "$convert" -i "$scratch/signal/long.txt" &
  pid=$!
  for _ in $(seq 1000); do
    [ -n "$(leftovers "$scratch/signal")" ] || ! kill -0 "$pid" 2>/dev/null && break
    sleep 0.01
  done
  kill -"$signal" "$pid" 2>/dev/null || fail "SIG$signal: the conversion ended before the signal"
  wait "$pid" 2>/dev/null
  status=$?
  [ "$status" -eq $((128 + $(kill -l "$signal"))) ] || fail "SIG$signal: exit status $status"
  [ -z "$(leftovers "$scratch/signal")" ] || fail "SIG$signal: temporary file left behind"
  cmp -s "$scratch/signal/long.txt" "$scratch/signal.orig" || fail "SIG$signal: the file changed"
done

[ "$failures" -eq 0 ] || exit 1
echo "lumvik-convert -i: all cases passed"
