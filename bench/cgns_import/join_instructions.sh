#!/bin/sh
# The cost of joining a CGNS grid's zones, in instructions (callgrind) and in time
# and peak memory (plain runs):
#
# - the search for unjoined vertices of a base that declares its connectivity
#   (CgnsBaseJoin::JoinCoincident), per node, on the generated wake grid and on
#   the real files that declare theirs, when ../shared/real-files is there;
# - the whole import of a structured grid of 100,000 and 1,000,000 hexahedra in
#   100 zones against the same grid in one zone, with the shares of the library's
#   open, the storage check and the joining, and the storage check's instructions
#   per zone;
# - the reading of those grids alone, in one process (the import reads in a
#   process of its own, whose instructions the import's count leaves out), with the
#   same shares; and the whole import, both processes (the importing process's
#   instructions and the reading's), against one zone;
# - the reading of a zone that meets every other (the 100-zone grid of 100,000
#   hexahedra on a slab ten cells thick, read after the blocks), beside the grid
#   alone;
# - the reading of one unstructured zone of 10,000 one-element sections, per
#   section, with the storage check's share and the finding of each section's
#   connectivity;
# - the reading apart: the importing process's share of the import of the grid of
#   1,000,000 hexahedra in one zone (receiving the runs the reader sends).
#
#   bench/cgns_import/join_instructions.sh [path/to/bench_cgns_join_passes]
#
# Run from the checkout's top folder. Needs valgrind; takes a few minutes.
set -eu
bench=${1:-build/bench/bench/cgns_import/bench_cgns_join_passes}
real=${REAL_FILES:-../shared/real-files}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# Inclusive instructions of the function whose name matches $2 in dump $1 (0 when
# it was not called).
inclusive() {
  callgrind_annotate --inclusive=yes --threshold=100 "$1" 2>/dev/null |
    awk -v f="$2" 'index($0, f) { gsub(",", "", $1); print $1; found = 1; exit }
                   END { if (!found) print 0 }'
}
total() { sed -n 's/^summary: //p' "$1"; }

# counted NAME FILE KIND: runs the pass under callgrind; the dump is $out/NAME.
counted() {
  valgrind --tool=callgrind --callgrind-out-file="$out/$1.%p" "$bench" "$3" "$2" \
    >"$out/$1.txt" 2>"$out/$1.valgrind"
  for dump in "$out/$1".*; do
    case $dump in *.txt | *.valgrind) continue ;; esac
    if grep -q "^desc: Trigger: Client Request: $3" "$dump"; then mv "$dump" "$out/$1"; fi
  done
}

echo "Search for unjoined vertices of bases that declare their connectivity"
printf "%-32s %8s %15s %15s %10s\n" file nodes search total search/node
"$bench" wake "$out/wake.cgns" >/dev/null
set -- "$out/wake.cgns"
for name in vtkdata_multi.cgns mdolab_717_wl_L2_adf.cgns; do
  [ -f "$real/$name" ] && set -- "$@" "$real/$name"
done
for file in "$@"; do
  counted search "$file" read
  nodes=$(sed -n 's/^nodes //p' "$out/search.txt")
  search=$(inclusive "$out/search" "CgnsBaseJoin::JoinCoincident")
  printf "%-32s %8d %15d %15d %10.0f\n" "$(basename "$file")" "$nodes" "$search" \
    "$(total "$out/search")" "$(echo "$search / $nodes" | bc -l)"
done

echo
echo "The whole import (importing process) and the reading (one process): 100 zones against one"
printf "%-12s %-6s %15s %7s %7s %7s %11s %7s %9s %9s %11s\n" grid pass instructions open check join \
  check/zone x1zone cpu_ms wall_ms peak_rss_kb
for cells in 100 1000; do
  for zones in 1 100; do
    name="hexa$((cells * 1000))_z$zones"
    "$bench" blocks "$out/$name.cgns" "$cells" "$zones"
    for pass in import read; do
      counted "$name" "$out/$name.cgns" "$pass"
      all=$(total "$out/$name")
      open=$(inclusive "$out/$name" ":cg_open ")
      check=$(inclusive "$out/$name" "CheckCgnsStorage")
      rules=$(inclusive "$out/$name" "ApplyCgnsJoinRules")
      index=$(inclusive "$out/$name" "CgnsBaseJoin::Index")
      number=$(inclusive "$out/$name" "CgnsBaseJoin::Number")
      join=$((rules + index + number))
      [ "$zones" = 1 ] && eval "one_$pass=$all"
      eval "one=\$one_$pass"
      "$bench" "$pass" "$out/$name.cgns" >"$out/$name.plain"
      printf "%-12s %-6s %15d %6.1f%% %6.1f%% %6.1f%% %11d %7.2f %9s %9s %11s\n" "$name" "$pass" \
        "$all" "$(echo "100 * $open / $all" | bc -l)" "$(echo "100 * $check / $all" | bc -l)" \
        "$(echo "100 * $join / $all" | bc -l)" "$((check / zones))" "$(echo "$all / $one" | bc -l)" \
        "$(sed -n 's/^cpu_ms //p' "$out/$name.plain")" "$(sed -n 's/^wall_ms //p' "$out/$name.plain")" \
        "$(sed -n 's/^peak_rss_kb //p' "$out/$name.plain")"
      eval "all_$pass=$all"
      if [ "$pass" = read ]; then
        whole=$((all_import + all_read))
        [ "$zones" = 1 ] && one_whole=$whole
        printf "%-12s %-6s %15d %7s %7s %7s %11s %7.2f\n" "$name" whole "$whole" "" "" "" "" \
          "$(echo "$whole / $one_whole" | bc -l)"
      fi
      if [ "$pass" = import ] && [ "$cells" = 1000 ] && [ "$zones" = 1 ]; then
        receive=$(inclusive "$out/$name" "ReadCgnsGridApart")
        printf "%-12s %-6s %15d   (receiving the reader's runs)\n" "$name" apart "$receive"
      fi
      rm -f "$out/$name".[0-9]* "$out/$name"
    done
    rm -f "$out/$name.cgns"
  done
done

echo
echo "The reading of a zone that meets every other: 100 zones of 100,000 hexahedra on a slab"
printf "%-15s %-6s %15s %15s %9s %11s\n" grid pass instructions join cpu_ms peak_rss_kb
name=hexa100000_slab
"$bench" slab "$out/$name.cgns" 100 100 10
counted "$name" "$out/$name.cgns" read
all=$(total "$out/$name")
join=$(inclusive "$out/$name" "CgnsBaseJoin::JoinCoincident")
"$bench" read "$out/$name.cgns" >"$out/$name.plain"
printf "%-15s %-6s %15d %15d %9s %11s\n" "$name" read "$all" "$join" \
  "$(sed -n 's/^cpu_ms //p' "$out/$name.plain")" "$(sed -n 's/^peak_rss_kb //p' "$out/$name.plain")"

echo
echo "The reading of one zone of 10,000 one-element sections"
printf "%-15s %-6s %15s %7s %7s %11s %9s %11s\n" grid pass instructions check find per_section \
  cpu_ms peak_rss_kb
name=hexa10000_s10000
"$bench" sections "$out/$name.cgns" 10000 10000
counted "$name" "$out/$name.cgns" read
all=$(total "$out/$name")
check=$(inclusive "$out/$name" "CheckCgnsStorage")
find=$(inclusive "$out/$name" "cgio_get_node_id")
"$bench" read "$out/$name.cgns" >"$out/$name.plain"
printf "%-15s %-6s %15d %6.1f%% %6.1f%% %11d %9s %11s\n" "$name" read "$all" \
  "$(echo "100 * $check / $all" | bc -l)" "$(echo "100 * $find / $all" | bc -l)" "$((all / 10000))" \
  "$(sed -n 's/^cpu_ms //p' "$out/$name.plain")" "$(sed -n 's/^peak_rss_kb //p' "$out/$name.plain")"
