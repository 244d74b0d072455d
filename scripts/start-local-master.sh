#!/usr/bin/env bash
# Starts a local drovask-master on 127.0.0.1 in the background when nothing answers on the
# master port yet, with its database in the game folder's "master" folder, and prints its
# process id. Prints nothing when a master is already there.
#   scripts/start-local-master.sh GAME_DIR [PORT]
set -euo pipefail
game_dir="${1:?usage: start-local-master.sh GAME_DIR [PORT]}"
port="${2:-57898}"

answers() { (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; }

if answers; then
  exit 0
fi

mkdir -p "$game_dir/master"
"$game_dir/drovask-master" -port "$port" -database "$game_dir/master/master.db" >/dev/null 2>&1 &
pid=$!
for _ in $(seq 100); do
  if answers; then
    echo "$pid"
    exit 0
  fi
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "drovask-master did not start; see $game_dir/master/master.log" >&2
    exit 1
  fi
  sleep 0.05
done
echo "drovask-master does not answer on 127.0.0.1:$port" >&2
kill "$pid" 2>/dev/null || true
exit 1
