#!/usr/bin/env bash
# Installs the Debian packages the suite builds and tests with, when any is missing. Quiet and idempotent.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config clang libclang-rt-14-dev
  libcairo2-dev libsqlite3-dev googletest libgtest-dev libgmock-dev libbenchmark-dev
  snmpd snmp snmptrapd libsnmp-dev snmpsim iproute2 socat arping iputils-ping python3-scapy tshark
  tftp-hpa atftp bootpc poppler-utils
  fonts-dejavu-core xfonts-100dpi xfonts-75dpi xfonts-base libx11-dev xvfb xauth
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq >/dev/null
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
