#!/usr/bin/env bash
# Stops the local drovask-master that scripts/start-local-master.sh started (the process
# named in the master folder's master.pid), and waits until it has ended.
set -euo pipefail
master_dir="${XDG_STATE_HOME:-$HOME/.local/state}/drovask-master"
pid_file="$master_dir/master.pid"

if [ ! -f "$pid_file" ]; then
  echo "no local master was started (no $pid_file)" >&2
  exit 0
fi
pid=$(cat "$pid_file")
# Only the master itself: the id may have gone to another program since.
if [[ "$pid" =~ ^[0-9]+$ ]] && tr '\0' ' ' 2>/dev/null <"/proc/$pid/cmdline" | grep -q "drovask-master"; then
  kill "$pid"
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
fi
rm -f "$pid_file"
