#!/usr/bin/env bash
# Runs a test program on a private X server with a window manager (openbox)
# on it, as a desktop has one: windows are framed there, so a window placed
# by its frame rather than its content is seen misplaced, which a bare X
# server cannot show. With --busy S the manager answers late, as on a loaded
# desktop: it is stopped for S seconds, then runs for 0.05 s, and so on.
# With --task-bar BAR H the program BAR (tests/support/wm/TaskBar.cpp) keeps
# a strip H pixels high along the screen's foot, as a task bar does, so that
# the manager's work area is not the whole screen; the program under test
# gets HALVANE_TASK_BAR=H.
# Usage: under-window-manager.sh [--busy SECONDS] [--task-bar BAR HEIGHT]
#        WIDTHxHEIGHT PROGRAM [ARGS...]
set -euo pipefail
busy=""; task_bar=""; task_bar_height=""
if [ "$1" = --busy ]; then busy="$2"; shift 2; fi
if [ "$1" = --task-bar ]; then task_bar="$2"; task_bar_height="$3"; shift 3; fi
size="$1"; shift
folder="$(mktemp -d)"
xvfb_pid=""; manager_pid=""; pauser_pid=""; task_bar_pid=""
cleanup() {
  if [ -n "$task_bar_pid" ]; then kill "$task_bar_pid" 2>/dev/null || true; wait "$task_bar_pid" 2>/dev/null || true; fi
  # A stopped manager would not end at its signal, so it is let run first.
  if [ -n "$pauser_pid" ]; then kill "$pauser_pid" 2>/dev/null || true; wait "$pauser_pid" 2>/dev/null || true; fi
  if [ -n "$manager_pid" ]; then
    kill -CONT "$manager_pid" 2>/dev/null || true
    kill "$manager_pid" 2>/dev/null || true; wait "$manager_pid" 2>/dev/null || true
  fi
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

if [ -n "$task_bar" ]; then
  "$task_bar" "$task_bar_height" >"$folder/task-bar" 2>"$folder/task-bar.log" &
  task_bar_pid=$!
  # It says "ready" once the work area leaves its strip out, or ends.
  while kill -0 "$task_bar_pid" 2>/dev/null && ! grep -q ready "$folder/task-bar"; do sleep 0.05; done
  grep -q ready "$folder/task-bar" || { echo "the task bar did not take its strip" >&2; cat "$folder/task-bar.log" >&2; exit 1; }
  export HALVANE_TASK_BAR="$task_bar_height"
fi

if [ -n "$busy" ]; then
  ( while kill -STOP "$manager_pid" 2>/dev/null; do
      sleep "$busy"; kill -CONT "$manager_pid" 2>/dev/null || break; sleep 0.05
    done ) &
  pauser_pid=$!
fi

# Tests that look for the manager's frames know they must find them; a test
# may stop the manager for a while, as a busy desktop does.
HALVANE_WINDOW_MANAGER=openbox HALVANE_WINDOW_MANAGER_PID="$manager_pid" "$@"
