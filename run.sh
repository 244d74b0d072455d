#!/usr/bin/env bash
# Installs what the game needs, builds it (Release) and starts it with the given arguments:
#   ./run.sh                 the game
#   ./run.sh -server 1       a dedicated server
#   ./run.sh -editor         the map editor
# A local master server is started first when none answers; it keeps running for every game
# on this machine until scripts/stop-local-master.sh stops it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
# Clang, as the tests are built with: with the debug information crash reports need (see
# CMakeLists.txt) it compiles the game in about 60% of the CPU time GCC takes. A build folder
# set up for another compiler is set up afresh, since CMake would drop the settings below while
# it switches; the program folder in it, with the player's files, stays.
fresh=()
cache=build/release/CMakeCache.txt
if [ -f "$cache" ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++$' "$cache"; then fresh=(--fresh); fi
cmake "${fresh[@]}" -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DDROVASK_TESTS=OFF \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build/release
exec scripts/play.sh build/release/game "$@"
