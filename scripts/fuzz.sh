#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a short time, several at once.
# Any crash, hang, leak or sanitizer report (undefined behaviour halts) fails the run; the input that
# caused it stays in build/fuzz/artifacts/TARGET/ and the log in build/fuzz/TARGET.log. Each target's
# corpus grows in build/fuzz/corpus/TARGET/ from run to run; its seed corpus is read beside it.
# Usage: scripts/fuzz.sh [SECONDS_PER_TARGET [TARGET...]]   (default 20 seconds, every target)
# SUITE_FUZZ_JOBS: targets run at once (default: half the cores).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
seconds="${1:-20}"
[ $# -gt 0 ] && shift
dir="$here/build/fuzz"
mkdir -p "$dir"
cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSUITE_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DSUITE_BIN_DIR="$dir/bin" ${SUITE_CMAKE_ARGS:-} >"$dir.configure.log" 2>&1 \
  || { cat "$dir.configure.log"; exit 1; }
ninja -C "$dir" fuzz_targets >"$dir.build.log" 2>&1 || { grep -E -A8 'error|FAILED' "$dir.build.log" | head -60; exit 1; }

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"

# One target: its grown corpus first (libFuzzer writes new inputs there), then its seeds.
run_one() {
  local target="$1" seeds="$2" seconds="$3" dir="$4"
  local corpus="$dir/corpus/$target" artifacts="$dir/artifacts/$target" log="$dir/$target.log"
  mkdir -p "$corpus" "$artifacts"
  if "$dir/fuzz/$target" -max_total_time="$seconds" -timeout=60 -print_final_stats=1 \
       -artifact_prefix="$artifacts/" "$corpus" "$seeds" >"$log" 2>&1 \
     && grep -qE '^Done [0-9]+ runs' "$log" && ! grep -qE 'runtime error:|ERROR: [A-Za-z]+Sanitizer' "$log"; then
    echo "fuzz: $target ran ${seconds}s without a finding ($(grep -oE '^Done [0-9]+ runs' "$log" | cut -d' ' -f2) runs," \
         "$(find "$corpus" -type f | wc -l) inputs in its corpus)"
  else
    # One write, so that reports of targets running at once do not interleave.
    printf 'fuzz: %s FOUND A PROBLEM (log %s, inputs in %s/)\n%s\n' "$target" "$log" "$artifacts" \
      "$(grep -E -m1 -B2 -A30 'runtime error:|ERROR: |==ERROR|deadly signal|timeout' "$log" || tail -40 "$log")"
    return 1
  fi
}
export -f run_one

jobs="${SUITE_FUZZ_JOBS:-$(( ($(nproc) + 1) / 2 ))}"
status=0
while read -r target corpus; do
  [ -n "$target" ] || continue
  if [ $# -gt 0 ]; then
    wanted=0
    for t in "$@"; do [ "$t" = "$target" ] && wanted=1; done
    [ $wanted -eq 1 ] || continue
  fi
  printf '%s\0%s\0%s\0%s\0' "$target" "$corpus" "$seconds" "$dir"
done <"$dir/fuzz/targets.txt" | xargs -0 -n4 -P "$jobs" bash -c 'run_one "$@"' _ || status=1
exit $status
