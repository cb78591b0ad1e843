#!/usr/bin/env bash
# Configures and builds one tree (every target, or only those given after --).
# Usage: scripts/build.sh BUILD_DIR [cmake options...] [-- ninja targets...]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
dir="$1"; shift
options=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do options+=("$1"); shift; done
[ $# -gt 0 ] && shift
mkdir -p "$dir"
cmake -S "$here" -B "$dir" -G Ninja "${options[@]}" >"$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; exit 1; }
ninja -C "$dir" "$@" >"$dir.build.log" 2>&1 || { grep -E -A8 'error|FAILED' "$dir.build.log" | head -80; exit 1; }
