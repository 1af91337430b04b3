#!/usr/bin/env bash
# Builds the plug-in, the command-line host and the solver-kit stand-ins, then runs
# the main job on the bundled sample model: the host exports the solver input file
# of the sample's active solution and prints the model setup check report.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BRENN_MAIN_BUILD:-$root/build/main}
job=${BRENN_MAIN_JOB:-$build/job}
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBRENN_TESTS=OFF -DBRENN_BENCH=OFF \
      >/dev/null
cmake --build "$build" --target vornhost brenn_vorn kit_standin -j "$(nproc)"
mkdir -p "$job"
cd "$job"
"$build/host/driver/vornhost" --state "$root/tests/data/host/sample.xml" --kit "$build/testkit" \
    run "$root/tests/data/host/main.txt"
echo "solver input file: $job/scxjex.xml" >&2
