#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# every test (unit, end-to-end and fuzz-corpus replays) through CTest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BRENN_TEST_BUILD:-$root/build/test}
"$root/scripts/install-deps.sh"
jobs=$(nproc)
# The benchmarks are built in Release on their own (README): the tests need none.
config=(-DCMAKE_BUILD_TYPE=Debug -DBRENN_SANITIZE=ON -DBRENN_WERROR=ON -DBRENN_BENCH=OFF
        -DCMAKE_CXX_FLAGS="-O1"
        # Line tables only: sanitizer reports still name file and line, while
        # compiling and linking skip most of the debug information's cost.
        -DCMAKE_C_FLAGS_DEBUG="-g1" -DCMAKE_CXX_FLAGS_DEBUG="-g1")
# Ninja when there is one, for a fresh build folder (one already configured keeps
# its generator and its compiler).
if [[ ! -f $build/CMakeCache.txt ]] && command -v ninja >/dev/null; then
  config+=(-G Ninja)
fi
# Clang when there is one. The sanitizers give every check a record of its file
# and line; GCC's AddressSanitizer pads and registers each of those records as a
# global of the program, which made the plug-in's writable data 38 MB that every
# start of a test process relocates page by page and the leak check scans at its
# end. Clang leaves its own records alone: the plug-in's data is 2.5 MB, and a
# test process starts and ends in about half the time.
if [[ ! -f $build/CMakeCache.txt ]] && command -v clang++ >/dev/null; then
  export CC=clang CXX=clang++
fi
# LLVM's linker links the large sanitized test programs several times faster
# than the default one; without it the default linker does.
if command -v ld.lld >/dev/null; then
  linker=-fuse-ld=lld
else
  linker=
fi
config+=(-DCMAKE_EXE_LINKER_FLAGS="$linker" -DCMAKE_SHARED_LINKER_FLAGS="$linker"
         -DCMAKE_MODULE_LINKER_FLAGS="$linker")
cmake -S "$root" -B "$build" "${config[@]}" >/dev/null
# The compiler's temporary files in the build folder, on the disk the build is
# given, rather than in a /tmp that may be smaller.
mkdir -p "$build/tmp"
TMPDIR="$build/tmp" cmake --build "$build" -j "$jobs"
# The leak check does not follow thread-local storage handed out by
# __tls_get_addr: the runtime of this platform's Clang takes the C library's
# layout of it for that of an older one, and its leak check at a process's end
# then reads outside it and dies ("Tracer caught signal 11"). Static thread-local
# storage, stacks, globals and the heap are still scanned.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd "$build"
# The time each test took when last measured (cmake/ctest-costs.txt), where this
# build folder has no times of its own yet: CTest starts the long tests first, so
# that the run does not end waiting on one started last.
if [[ ! -s Testing/Temporary/CTestCostData.txt ]]; then
  mkdir -p Testing/Temporary
  cp "$root/cmake/ctest-costs.txt" Testing/Temporary/CTestCostData.txt
fi
# A quarter more tests than cores: some tests spend seconds waiting on a process
# that waits (a reader stalled on a FIFO until the host gives it up, a solver
# stand-in that stays), and the others then use the cores they leave idle.
ctest --output-on-failure -j "$((jobs + (jobs + 3) / 4))" "$@"
