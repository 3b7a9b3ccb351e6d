#!/usr/bin/env bash
# Each screen's CPU (bench_screen_cpu: the menu, play, the pause box, the
# name panel, the About box over the menu and over the pause box, the title,
# the menu and the name panel behind another program after full screen; in
# a 640 x 480 window and full screen) on a private
# X server of 1280 x 1024 with Mesa's software renderer (llvmpipe).
# LP_NUM_THREADS is the renderer's thread count: 2 by default, as the tests
# run it; LP_NUM_THREADS=0 leaves Mesa its own choice (a thread a core), as
# on a desktop. Each screen runs 2 s or more (one run of half a second
# varies by a tenth and more from the next). Further arguments go to the
# bench.
#   bench/screen-cpu.sh [BUILD] [bench arguments]   (default build)
# Give the load (printed) with any figure.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
shift || true
work="$(mktemp -d)"
xvfb=""
cleanup() {
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
threads="${LP_NUM_THREADS:-2}"
if [ "$threads" = 0 ]; then unset LP_NUM_THREADS; else export LP_NUM_THREADS="$threads"; fi
export DISPLAY=":$(head -n1 "$work/display")" LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null SDL_VIDEODRIVER=x11
export HALVANE_DIALOGS=stderr HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$HOME"
echo "load: $(cut -d' ' -f1-3 /proc/loadavg), LP_NUM_THREADS=${LP_NUM_THREADS:-unset (a thread a core)}, $(nproc) cores"
for full in 0 1; do
  HALVANE_BENCH_FULL=$full "$build/bench/bench_screen_cpu" --benchmark_counters_tabular=true --benchmark_min_time=2 "$@" 2>&1 |
    grep -v '^ALSA\|^AL lib'
done
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
