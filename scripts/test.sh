#!/usr/bin/env bash
# Sets up the machine, builds the suite and runs every test: the release build with all labels, a
# short run of every fuzz target, the address and undefined-behaviour sanitizer build with all labels
# and leak detection, then the thread sanitizer build of the kernel, stack, SNMPIF and request-object
# tests with their unit tests.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
jobs="$(nproc)"

bash scripts/setup.sh

bash scripts/build.sh build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo
ctest --test-dir build/release -j "$jobs" --output-on-failure --timeout 300

bash scripts/fuzz.sh "${SUITE_FUZZ_SECONDS:-20}"

bash scripts/build.sh build/asan -DCMAKE_BUILD_TYPE=Debug -DSUITE_SANITIZE=address \
  -DSUITE_BIN_DIR="$here/build/asan/bin"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/asan -j "$jobs" -L 'unit|peer|gui' --output-on-failure --timeout 600

# Only the tests the thread sanitizer step runs are built in its tree; ctest leaves out the others.
tsan_tests=(win16_tests pc_session_tests nicdrv_tests framebuf_tests dispatch_tests netcore_tests
            netcore_snmp_tests snmpif_tests snmpif_e2e_tests queryobj_tests queryobj_engine_tests)
bash scripts/build.sh build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSUITE_SANITIZE=thread \
  -DSUITE_BIN_DIR="$here/build/tsan/bin" -- "${tsan_tests[@]}"
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir build/tsan -j "$jobs" -L unit -E '_NOT_BUILT$' --output-on-failure --timeout 600
