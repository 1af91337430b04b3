#!/usr/bin/env bash
# Builds the plug-in, the command-line host and the solver-kit stand-ins, then runs
# the main job on the bundled sample model: the host exports the solver input file
# of the sample's active solution and prints the model setup check report.
#
# The build's output goes to a log file ($build/main-job-build.log); only a short
# progress line is shown, and the log's tail when the build fails. The host's
# own messages go to $job/host.log.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BRENN_MAIN_BUILD:-$root/build/main}
job=${BRENN_MAIN_JOB:-$build/job}
mkdir -p "$build"
log="$build/main-job-build.log"

step() {
  local what=$1
  shift
  printf '%s... ' "$what" >&2
  if "$@" >>"$log" 2>&1; then
    echo "done" >&2
  else
    echo "failed" >&2
    echo "--- last lines of $log ---" >&2
    tail -n 40 "$log" >&2
    exit 1
  fi
}

: >"$log"
step "Installing dependencies" "$root/scripts/install-deps.sh"
step "Configuring" cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBRENN_TESTS=OFF \
    -DBRENN_BENCH=OFF
step "Building the plug-in and vornhost (log: $log)" \
    cmake --build "$build" --target vornhost brenn_vorn kit_standin -j "$(nproc)"

# What the host saw (its log, status line, progress) goes to a file of its own;
# the check report and the result lines come to the terminal.
mkdir -p "$job"
cd "$job"
# A file left by an earlier run is not this run's result.
rm -f "$job/scxjex.xml"
status=0
"$build/host/driver/vornhost" --state "$root/tests/data/host/sample.xml" --kit "$build/testkit" \
    run "$root/tests/data/host/main.txt" 2>"$job/host.log" || status=$?
if [ "$status" -eq 0 ] && [ ! -f "$job/scxjex.xml" ]; then status=1; fi
if [ "$status" -eq 0 ]; then
  echo "solver input file: $job/scxjex.xml"
  echo "host log: $job/host.log"
else
  echo "--- $job/host.log ---" >&2
  tail -n 40 "$job/host.log" >&2
  echo "main job failed (exit status $status)" >&2
fi
exit "$status"
