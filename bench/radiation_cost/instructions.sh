#!/bin/sh
# The radiation models of bench_radiation_cost in instructions (cachegrind): the
# import, the reference (the saved state loaded, nothing else) and the export of
# 5,000 and 50,000 primitives in each format, and the ratio of 50,000 to 5,000.
# A count that other work on the machine does not move, beside the benchmark's
# times, which it does.
#
#   bench/radiation_cost/instructions.sh [build folder]
#
# Run from the checkout's top folder with a Release build of the benchmarks
# (default build/bench). Needs valgrind; takes about ten minutes, the three
# formats side by side.
set -eu
build=${1:-build/bench}
bench=$(realpath "$build/bench/radiation_cost/bench_radiation_cost")
vornhost=$(realpath "$build/host/driver/vornhost")
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# The benchmark writes the models. A vornhost in its place keeps the model each
# import is given and fails, so that every row stops at its first run.
cat >"$out/keep" <<EOF
#!/bin/sh
while [ \$# -gt 1 ]; do
  [ "\$1" = --file ] && cp "\$2" "$out/"
  shift
done
exit 1
EOF
chmod +x "$out/keep"
BRENN_BENCH_VORNHOST="$out/keep" "$bench" >/dev/null 2>&1 || true

# Instructions of one vornhost run in the folder $dir (vornhost writes its logs
# in its working folder); fails when the run does.
count() {
  log=$(mktemp -p "$out")
  if ! (cd "$dir" && valgrind --tool=cachegrind --cache-sim=no --cachegrind-out-file=/dev/null \
    "$vornhost" "$@" >/dev/null 2>"$log"); then
    echo "failed: vornhost $*" >&2
    tail -5 "$log" >&2
    return 1
  fi
  awk '/I +refs:/ { gsub(",", "", $NF); print $NF }' "$log"
}

# One format: "name import reference export" per size.
measure() {
  name=$1 extension=$2 dir=$out/$1
  mkdir "$dir"
  for n in 5000 50000; do
    stem=${extension}_$n
    [ -f "$out/$stem.$extension" ] || { echo "the benchmark wrote no $stem.$extension" >&2; return 1; }
    mv "$out/$stem.$extension" "$dir/"
    imp=$(count --save "$stem.xml" import --type 6 --rad-type "$name" --file "$stem.$extension")
    ref=$(count --state "$stem.xml" version)
    exp=$(count --state "$stem.xml" export --type "Radiation Model" --rad-type "$name" \
      --target "${stem}_out.$extension")
    echo "$name $n $imp $ref $exp"
  done >"$out/$name.figures"
}

pids=
for format in TSS:tss ESARAD:esa Thermica:thm; do
  measure "${format%%:*}" "${format##*:}" &
  pids="$pids $!"
done
status=0
for pid in $pids; do wait "$pid" || status=1; done
[ "$status" -eq 0 ] || exit 1

printf '%-9s %11s %11s %11s %11s\n' format primitives import reference export
for name in TSS ESARAD Thermica; do
  awk -v name="$name" '
    { printf "%-9s %11d %10.2fG %10.2fG %10.2fG\n", $1, $2, $3 / 1e9, $4 / 1e9, $5 / 1e9
      i[NR] = $3; r[NR] = $4; e[NR] = $5 }
    END { printf "%-9s %11s %10.2fx %10.2fx %10.2fx\n", name, "50k/5k",
                 i[2] / i[1], r[2] / r[1], e[2] / e[1] }' "$out/$name.figures"
done
