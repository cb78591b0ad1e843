#!/usr/bin/env bash
# Configures and builds one tree (every target, or only those given after --).
# Usage: scripts/build.sh BUILD_DIR [cmake options...] [-- ninja targets...]
# The whole output goes to BUILD_DIR.configure.log and BUILD_DIR.build.log. On a terminal the build
# shows ninja's progress on one line; otherwise one line says each stage.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
dir="$1"; shift
options=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do options+=("$1"); shift; done
[ $# -gt 0 ] && shift
mkdir -p "$dir"
tty=false
[ -t 1 ] && tty=true
$tty || echo "build.sh: configuring $dir"
cmake -S "$here" -B "$dir" -G Ninja "${options[@]}" >"$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; exit 1; }
failed() { grep -E -A8 'error|FAILED' "$dir.build.log" | head -80; exit 1; }
if $tty; then
  width=$(( $(tput cols 2>/dev/null || echo 80) - 1 ))
  status=0
  # ninja's "[done/total] what" lines, each over the last one (pipefail: ninja's failure is the pipe's).
  ninja -C "$dir" "$@" 2>&1 | tee "$dir.build.log" | while IFS= read -r line; do
    case "$line" in \[*/*\]*) printf '\r\033[K%s' "${line:0:$width}" ;; esac
  done || status=$?
  printf '\r\033[K'
  [ "$status" -eq 0 ] || failed
else
  echo "build.sh: building $dir (log: $dir.build.log)"
  ninja -C "$dir" "$@" >"$dir.build.log" 2>&1 || failed
  echo "build.sh: built $dir"
fi
