#!/usr/bin/env bash
# Sets up the machine, builds the suite and runs every test: the release build with all labels, a
# short run of every fuzz target, then the address and undefined-behaviour sanitizer build with the
# unit tests.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
jobs="$(nproc)"

bash scripts/setup.sh

mkdir -p build
bash scripts/build.sh build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo
ctest --test-dir build/release -j "$jobs" --output-on-failure --timeout 300

bash scripts/fuzz.sh "${SUITE_FUZZ_SECONDS:-20}"

bash scripts/build.sh build/asan -DCMAKE_BUILD_TYPE=Debug -DSUITE_SANITIZE=ON \
  -DSUITE_BIN_DIR="$here/build/asan/bin"
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/asan -j "$jobs" -L unit --output-on-failure --timeout 600
