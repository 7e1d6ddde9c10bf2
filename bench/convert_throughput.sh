#!/usr/bin/env bash
# lumvik-convert as a whole process beside cat, side by side in one run, on
# real prose: the fortunes-pl files over and over to about 261 MB (generated
# prose with their figures when fortunes-pl is not installed). A named file,
# the same on standard input and through a pipe; on one core and on all;
# the generated prose beside the real one, and an HTML page with its lines
# kept, as the window converts a copy's HTML.
# Usage: bench/convert_throughput.sh BUILD-DIR [BYTES]
# Needs: coreutils, util-linux (taskset), gawk or mawk; fortunes-pl for the
# real prose; time for the peak memory.
set -euo pipefail
build=${1:?usage: $0 BUILD-DIR [BYTES]}
bytes=${2:-261000000}
convert=$build/lumvik-convert
prose=$build/prose_text
[ -x "$convert" ] && [ -x "$prose" ] ||
  { echo "$0: build lumvik-convert and prose_text first" >&2; exit 1; }
command -v taskset >/dev/null || { echo "$0: needs taskset (util-linux)" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Start-up weighs at a small size, so the named file is timed there too.
"$prose" "$bytes" >"$scratch/prose"
"$prose" 14500000 >"$scratch/prose-small"
"$prose" "$bytes" --synthetic >"$scratch/synthetic"
"$prose" $((bytes / 4)) --html >"$scratch/page"

# Nanoseconds of one run of the command, its output thrown away.
took() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null
  end=$(date +%s%N)
  echo $((end - start))
}

# The commands that the rows time, each reading FILE.
file_convert() { "$convert" "$file"; }
file_cat() { cat "$file"; }
stdin_convert() { "$convert" <"$file"; }
stdin_cat() { cat <"$file"; }
pipe_convert() { cat "$file" | "$convert"; }
pipe_cat() { cat "$file" | cat; }
core_convert() { taskset -c 0 "$convert" "$file"; }
core_cat() { taskset -c 0 cat "$file"; }
page_convert() { taskset -c 0 "$convert" --keep-lines "$file"; }

# One row: the best of nine runs of each of two commands, taken in turns so
# that both see the same machine.
row() {
  local name=$1 converting=$2 copying=$3 beside=$4
  file=$5
  local best_convert= best_copy=
  for _ in 1 2 3 4 5 6 7 8 9; do
    local a b
    a=$(took "$converting")
    b=$(took "$copying")
    if [ -z "$best_convert" ] || [ "$a" -lt "$best_convert" ]; then best_convert=$a; fi
    if [ -z "$best_copy" ] || [ "$b" -lt "$best_copy" ]; then best_copy=$b; fi
  done
  # Through the environment, where awk leaves backslashes as they are.
  NAME=$name BESIDE=$beside awk -v b="$(stat -c %s "$file")" \
    -v l="$best_convert" -v c="$best_copy" 'BEGIN {
    n = ENVIRON["NAME"]; cn = ENVIRON["BESIDE"]
    printf "| %-40s | %6.1f MB | %7.3f s %5.2f GB/s | %-20s %7.3f s | %5.2f |\n",
      n, b / 1e6, l / 1e9, b / l, cn, c / 1e9, c / l }'
}

echo "prose: $("$prose" --source); $(nproc) cores; $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //')"
echo "| lumvik-convert FILE | size | its time and speed | beside | of its speed |"
echo "|---|---|---|---|---|"
row "one core: a named file" core_convert core_cat "cat FILE" "$scratch/prose"
row "one core: generated prose" core_convert core_cat "cat FILE" "$scratch/synthetic"
row "one core: a page, --keep-lines" page_convert core_cat "cat FILE" "$scratch/page"
row "a named file" file_convert file_cat "cat FILE" "$scratch/prose"
row "a named file" file_convert file_cat "cat FILE" "$scratch/prose-small"
row "standard input" stdin_convert stdin_cat "cat < FILE" "$scratch/prose"
row "through a pipe" pipe_convert pipe_cat "cat FILE \\| cat" "$scratch/prose"
if [ -x /usr/bin/time ]; then
  file=$scratch/prose
  echo "peak memory of a named file: $(/usr/bin/time -f %M "$convert" "$file" 2>&1 >/dev/null) KB"
fi
