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
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DDROVASK_TESTS=OFF >/dev/null
cmake --build build/release
exec scripts/play.sh build/release/game "$@"
