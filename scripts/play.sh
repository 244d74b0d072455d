#!/usr/bin/env bash
# Starts a built game folder's drovask with the given arguments, after starting the local
# master server when none answers (scripts/start-local-master.sh). The master stays when the
# game ends: other games on this machine may be using it.
#   scripts/play.sh GAME_DIR [ARGUMENTS...]
set -euo pipefail
game_dir="${1:?usage: play.sh GAME_DIR [ARGUMENTS...]}"
shift
"$(dirname "$0")/start-local-master.sh" "$game_dir" >/dev/null
exec "$game_dir/drovask" "$@"
