#!/usr/bin/env bash
# Runs a test program on a private X server with a window manager (openbox)
# on it, as a desktop has one: windows are framed there, so a window placed
# by its frame rather than its content is seen misplaced, which a bare X
# server cannot show. Usage: under-window-manager.sh WIDTHxHEIGHT PROGRAM [ARGS...]
set -euo pipefail
size="$1"; shift
folder="$(mktemp -d)"
xvfb_pid=""; manager_pid=""
cleanup() {
  if [ -n "$manager_pid" ]; then kill "$manager_pid" 2>/dev/null || true; wait "$manager_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$folder"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$folder/display" >"$folder/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 200); do [ -s "$folder/display" ] && break; sleep 0.05; done
[ -s "$folder/display" ] || { echo "Xvfb did not start" >&2; cat "$folder/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$folder/display")"

# The manager runs its start-up command once it manages the screen; its
# settings are Debian's defaults (its own home is empty).
mkdir "$folder/home"
HOME="$folder/home" XDG_CONFIG_HOME="$folder/home/.config" XDG_CACHE_HOME="$folder/home/.cache" \
  openbox --sm-disable --startup "touch $folder/managed" >"$folder/openbox.log" 2>&1 &
manager_pid=$!
for _ in $(seq 300); do [ -e "$folder/managed" ] && break; sleep 0.05; done
[ -e "$folder/managed" ] || { echo "the window manager did not start" >&2; cat "$folder/openbox.log" >&2; exit 1; }

# Tests that look for the manager's frames know they must find them.
HALVANE_WINDOW_MANAGER=openbox "$@"
