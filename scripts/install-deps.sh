#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Drovask needs.
# Safe to run again: packages already present are left as they are.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config lld
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool libtcod-dev
  # libraries the game links
  zlib1g-dev libpng-dev libx11-dev libxxf86vm-dev libgl-dev libglew-dev libgl1-mesa-dri
  libfltk1.3-dev libopenal-dev libvorbis-dev libopenmpt-dev libxml2-dev libenet-dev
  libsqlite3-dev libsodium-dev libcurl4-openssl-dev
  # crash reports: the debugger that reads the parameter values from the game's debug information
  gdb
  # peers and firewalls of the network tests (STUN server and client, chat server, ping,
  # country file, UPnP gateway, rules in a test's own namespace, an ENet peer that is not our
  # code, run with Debian's own python3)
  stun-server stun-client ngircd iputils-ping geoip-database miniupnpd miniupnpd-nftables nftables iproute2
  python3-enet
  # the script benchmark's reference interpreter
  lua5.4
  # fuzzing (fuzz.sh): clang with libFuzzer and the sanitizer runtimes, symbolized reports
  clang libclang-rt-dev llvm
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
