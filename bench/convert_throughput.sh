#!/usr/bin/env bash
# lumvik-convert as a whole process beside cat on the same file, in one run:
# 16 MiB of prose and of an HTML page, then prose from 1 MiB to 1 GiB.
# Usage: bench/convert_throughput.sh BUILD-DIR   (needs coreutils, awk)
set -euo pipefail
build=${1:?usage: $0 BUILD-DIR}
convert=$build/lumvik-convert
prose=$build/prose_text
[ -x "$convert" ] && [ -x "$prose" ] || { echo "build lumvik-convert and prose_text first" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# best SECONDS of nine runs of a command reading FILE: the machine is noisy
best() {
  local file=$1 best=
  shift
  for _ in 1 2 3 4 5 6 7 8 9; do
    local start end
    start=$(date +%s%N)
    "$@" <"$file" >/dev/null
    end=$(date +%s%N)
    local took=$((end - start))
    if [ -z "$best" ] || [ "$took" -lt "$best" ]; then best=$took; fi
  done
  echo "$best"
}

report() {
  local name=$1 file=$2
  shift 2
  local bytes cat_ns convert_ns
  bytes=$(stat -c %s "$file")
  cat_ns=$(best "$file" cat)
  convert_ns=$(best "$file" "$convert" "$@")
  awk -v n="$name" -v b="$bytes" -v c="$cat_ns" -v l="$convert_ns" 'BEGIN {
    printf "%-28s %8.1f MiB  cat %8.1f ms %8.0f MB/s  lumvik-convert %8.1f ms %7.0f MB/s  ratio %.2f\n",
      n, b / 1048576, c / 1e6, b / c * 1e3, l / 1e6, b / l * 1e3, c / l }'
}

"$prose" $((16 << 20)) >"$scratch/prose16"
"$prose" $((16 << 20)) --html >"$scratch/html16"
report "prose 16 MiB" "$scratch/prose16"
report "prose 16 MiB --keep-lines" "$scratch/prose16" --keep-lines
report "html 16 MiB" "$scratch/html16"
report "html 16 MiB --keep-lines" "$scratch/html16" --keep-lines
for mib in 1 16 256 1024; do
  "$prose" $((mib << 20)) >"$scratch/prose"
  report "prose $mib MiB" "$scratch/prose"
done
