#!/usr/bin/env bash
# Installs what the game needs, builds it (Release) and starts it with the given arguments:
#   ./run.sh                 the game
#   ./run.sh -server 1       a dedicated server
# A local master server is started first when none answers, and stopped when the game ends.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DDROVASK_TESTS=OFF >/dev/null
cmake --build build/release

game_dir=build/release/game
master_pid=$(scripts/start-local-master.sh "$game_dir")
stop_master() { [ -n "$master_pid" ] && kill "$master_pid" 2>/dev/null || true; }
trap stop_master EXIT
"$game_dir/drovask" "$@"
