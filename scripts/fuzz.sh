#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a short time on its seed corpus.
# Usage: scripts/fuzz.sh [SECONDS_PER_TARGET]   (default 20)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
seconds="${1:-20}"
dir=build/fuzz
mkdir -p build
cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSUITE_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DSUITE_BIN_DIR="$here/$dir/bin" ${SUITE_CMAKE_ARGS:-} >"$dir.configure.log" 2>&1 \
  || { cat "$dir.configure.log"; exit 1; }
ninja -C "$dir" fuzz_targets >"$dir.build.log" 2>&1 || { grep -E -A8 'error|FAILED' "$dir.build.log" | head -60; exit 1; }
status=0
while read -r target corpus; do
  [ -n "$target" ] || continue
  work="$(mktemp -d)"
  cp -r "$corpus"/. "$work"/ 2>/dev/null || true
  if "$dir/fuzz/$target" -max_total_time="$seconds" -print_final_stats=0 "$work" >"$dir/$target.log" 2>&1; then
    echo "fuzz: $target ran ${seconds}s without a finding"
  else
    echo "fuzz: $target FOUND A PROBLEM"; tail -40 "$dir/$target.log"; status=1
  fi
  rm -rf "$work"
done < "$dir/fuzz/targets.txt"
exit $status
