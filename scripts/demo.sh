#!/usr/bin/env bash
# Sets up the machine, builds the suite and runs its main job in a fresh session root.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
bash scripts/setup.sh
mkdir -p build
bash scripts/build.sh build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo
root="${SUITE_ROOT:-$here/build/demo-root}"
bin/win --root "$root" --init
bin/win --root "$root" SESSINFO
