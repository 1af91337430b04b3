#!/bin/sh
# Runs the Thermica side-by-side benchmark under callgrind and prints the
# instructions of each pass (getline, floor, reader; cold and warm) at 1x and
# 10x, with each pass's count over the getline pass of the same size.
#
#   bench/thermica/instructions.sh [path/to/bench_thermica]
#
# Needs valgrind; takes about a minute.
set -eu
bench=${1:-build/bench/bench/thermica/bench_thermica}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
valgrind --tool=callgrind --callgrind-out-file="$out/cg.%p" "$bench" \
  --benchmark_filter=ReadThermicaSideBySide >"$out/bench.txt" 2>"$out/valgrind.txt"
for dump in "$out"/cg.*.*; do
  label=$(sed -n 's/^desc: Trigger: Client Request: //p' "$dump")
  count=$(sed -n 's/^summary: //p' "$dump")
  [ -n "$label" ] && echo "$label $count"
done | awk '
  { pass[NR] = $1; size[NR] = $2; count[NR] = $3; if ($1 == "getline") base[$2] = $3 }
  END {
    printf "%-14s %-4s %15s %8s\n", "pass", "size", "instructions", "x getline"
    for (i = 1; i <= NR; ++i)
      printf "%-14s %-4s %15d %8.2f\n", pass[i], size[i], count[i], count[i] / base[size[i]]
  }'
