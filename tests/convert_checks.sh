# Sourced by the lumvik-convert test scripts after checks.sh, with $scratch
# a folder of their own.
# expect NAME STATUS EXPECTED-STDOUT-FILE STDERR-PATTERN -- COMMAND...
expect() {
  local name=$1 status=$2 out=$3 err=$4
  shift 5
  "$@" >"$scratch/out" 2>"$scratch/err"
  local got=$?
  [ "$got" -eq "$status" ] || fail "$name: exit status $got, not $status"
  cmp -s "$scratch/out" "$out" || fail "$name: output differs: $(head -c 200 "$scratch/out" | tr -d "\0")"
  if [ -z "$err" ]; then
    [ ! -s "$scratch/err" ] || fail "$name: unexpected message: $(cat "$scratch/err")"
  else
    [ "$(wc -l <"$scratch/err")" -eq 1 ] || fail "$name: not one line on stderr"
    grep -q -- "$err" "$scratch/err" || fail "$name: message lacks '$err': $(cat "$scratch/err")"
  fi
}

# as_nobody COMMAND...: as an ordinary user, also when the test runs as root
as_nobody() {
  if [ "$(id -u)" -eq 0 ]; then setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"; else "$@"; fi
}

# leftovers FOLDER: the temporary files that lumvik-convert left there
leftovers() {
  find "$1" -maxdepth 1 -name '.lumvik-convert.*'
}
