#!/usr/bin/env bash
# Starts a local drovask-master on 127.0.0.1 when nothing answers on the master port yet, as
# a service of its own: in a session and process group of its own, so that no game, server
# or editor that ends (nor a Ctrl+C in the terminal that started it) takes it down. Its
# database, log, process id and the mods uploaded to it live in the master folder:
#   ${XDG_STATE_HOME:-$HOME/.local/state}/drovask-master/  master.db, master.log, master.pid, mods/
# The links it hands out for uploaded mods start with DROVASK_MODS_URL (default
# http://127.0.0.1:57899), where a web server is to serve mods/ (see the README).
# Prints the master's process id when it started one, nothing when a master already answers.
# scripts/stop-local-master.sh stops it.
#   scripts/start-local-master.sh GAME_DIR [PORT]
set -euo pipefail
game_dir="${1:?usage: start-local-master.sh GAME_DIR [PORT]}"
port="${2:-57898}"
master_dir="${XDG_STATE_HOME:-$HOME/.local/state}/drovask-master"
mods_url="${DROVASK_MODS_URL:-http://127.0.0.1:57899}"

answers() { (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; }

if answers; then
  exit 0
fi

mkdir -p "$master_dir/mods"
setsid "$game_dir/drovask-master" -port "$port" -database "$master_dir/master.db" -mods "$master_dir/mods" \
  -modsurl "${mods_url%/}" </dev/null >/dev/null 2>&1 &
pid=$!
echo "$pid" >"$master_dir/master.pid"
# Up to a minute: a master built with sanitizers on a loaded machine takes seconds to answer.
for _ in $(seq 1200); do
  if answers; then
    echo "$pid"
    exit 0
  fi
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "drovask-master did not start; see $master_dir/master.log" >&2
    exit 1
  fi
  sleep 0.05
done
echo "drovask-master does not answer on 127.0.0.1:$port" >&2
kill "$pid" 2>/dev/null || true
exit 1
