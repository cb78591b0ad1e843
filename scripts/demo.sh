#!/usr/bin/env bash
# Sets up the machine, builds the suite and runs its main job: the platform's map program MAPHOST on a
# demo root whose map lists a simulated LAN (SIMLAN puts its SNMP agents on the in-process segment, so
# nothing needs root or a network), with one device opened and a screenshot of the map written.
# With SUITE_VIEWER=1 and a display the session shows live and runs until MAPHOST is closed.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
echo "demo.sh: setting up the machine"
bash scripts/setup.sh
mkdir -p build
echo "demo.sh: building the suite into build/release (the first build takes some minutes)"
bash scripts/build.sh build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo
root="${SUITE_ROOT:-$here/build/demo-root}"
shots="$here/build/demo-shots"
mkdir -p "$shots"
bin/win --root "$root" --init demo
echo "demo.sh: starting the demo LAN and the map on $root"
job=(SIMLAN 'C:\SIM\DEMO.LAN' MAPHOST /open ops-host)
if [ "${SUITE_VIEWER:-}" = 1 ] && [ -n "${DISPLAY:-}" ]; then
  exec bin/win --root "$root" "${job[@]}"
fi
bin/win --root "$root" "${job[@]}" &
session=$!
# SHOTS joins the session, waits while the devices answer their pings and send their traps, writes the
# screen, and closes the windows (MAPHOST ends, SIMLAN with it, then the session).
bin/win --root "$root" SHOTS 6000 "$shots/map.png" END
wait "$session"
echo "demo root: $root"
echo "screenshot: $shots/map.png"
