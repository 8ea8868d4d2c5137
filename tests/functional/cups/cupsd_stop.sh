#!/usr/bin/env bash
# Stops the private CUPS scheduler that cupsd_start.sh recorded in
# STATE_FILE and removes its folder.
#   cupsd_stop.sh STATE_FILE
set -uo pipefail
state=${1:?usage: cupsd_stop.sh STATE_FILE}
[[ -f "$state" ]] || exit 0
pid=$(sed -n 's/^KX_CUPSD_PID=//p' "$state")
dir=$(sed -n 's/^KX_CUPSD_DIR=//p' "$state")

# Only a scheduler started with this folder's configuration is ours.
ours() { [[ -n "$pid" && -n "$dir" ]] && tr '\0' ' ' 2>/dev/null <"/proc/$pid/cmdline" | grep -qF "$dir/etc/cupsd.conf"; }

if ours; then
  kill -CONT "$pid" 2>/dev/null || true  # a test may have paused it
  kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 1 50); do
    ours || break
    sleep 0.1
  done
  ours && kill -KILL "$pid" 2>/dev/null || true
fi
[[ -n "$dir" && -d "$dir" && "$dir" == */kx-cupsd.* ]] && rm -rf "$dir"
rm -f "$state"
exit 0
