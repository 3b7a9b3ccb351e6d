#!/usr/bin/env bash
# The title's frame rate as the program shows it: the program runs on a
# private X server (1280 x 1024) with Mesa's software renderer, in a
# 640 x 480 window or full screen, and a preloaded library notes each frame
# it shows (bench/title-rate/Frames.c). The frames between the title taking
# input and its fade-out (the input trace's lines) give the rate; also the
# time the title stood, from its first frame to the menu taking input.
# Also the pauses while the title stands (a gap of 30 ms or more between two
# frames shown: two frames or more missed at 60 a second), and the page
# faults a second the program takes on the title and over the menu's first
# TITLE_RATE_MENU seconds (default 10). The pauses' time is split into the
# main thread running, waiting for a processor (a loaded machine), and
# waiting otherwise.
#   bench/title-rate.sh [PROGRAM] [window|full]   (default build/halvane, window)
# Give the load (printed) with any figure.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
program="${1:-$root/build/halvane}"
mode="${2:-window}"
work="$(mktemp -d)"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
cc -O2 -shared -fPIC -o "$work/frames.so" "$root/bench/title-rate/Frames.c" -ldl

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")" ALSOFT_DRIVERS=null SDL_VIDEODRIVER=x11 HALVANE_DIALOGS=stderr

home="$work/home"
mkdir -p "$home/.config/Halvane"
full=false
[ "$mode" = full ] && full=true
# Only the keys that choose the window; the rest take their defaults.
printf '<dict><key>Window Size</key><dict><key>H</key><integer>640</integer><key>V</key><integer>480</integer></dict><key>Full Screen</key><%s/></dict>\n' \
  "$full" >"$home/.config/Halvane/Halvane Preferences.plist"
LD_PRELOAD="$work/frames.so" HALVANE_TRACE_INPUT=1 HOME="$home" XDG_CONFIG_HOME="$home/.config" \
  XDG_DATA_HOME="$home/.local/share" "$program" >"$work/log" 2>&1 &
pids+=($!)
program_pid=$!
# Minor page faults so far (field 10 of /proc/PID/stat) and the time, in ms.
faults() { echo "$(awk '{print $10}' "/proc/$program_pid/stat") $(($(date +%s%N) / 1000000))"; }
title_faults="" title_end=""
# Whether the title has stopped taking input (its fade-out or the menu's load).
title_over() { awk '/^input .* ready title/ { t = 1; next } t && /^input .* (busy|ready main screen)/ { f = 1 } END { exit !f }' "$work/log"; }
for _ in $(seq 1800); do
  [ -n "$title_faults" ] || ! grep -q "^input .* ready title" "$work/log" || title_faults="$(faults)"
  [ -z "$title_faults" ] || [ -n "$title_end" ] || ! title_over || title_end="$(faults)"
  grep -q "ready main screen" "$work/log" && break
  sleep 0.1
done
grep -q "ready main screen" "$work/log" || { echo "the menu did not show in 180 s" >&2; exit 1; }
menu_faults="$(faults)"
[ -n "$title_end" ] || title_end="$menu_faults"
sleep "${TITLE_RATE_MENU:-10}"
end_faults="$(faults)"
awk '
  /^input .* ready title/ { title = 1; next }
  /^input .* (busy|ready main screen)/ { if (title == 1) title = 2 }
  /^input .* ready main screen/ { menu = last; exit }
  /^frame / {
    last = $2
    if (title >= 1 && !first) first = $2
    if (title == 1) {
      if (b && $2 - b >= 30) {
        pauses++
        if ($2 - b > longest) longest = $2 - b
        ran += $4; waited += $5; other += $2 - b - $4 - $5
      }
      if (!a) a = $2; b = $2; n++; size = $3
    }
  }
  END {
    if (n < 2) { print "no title frames seen"; exit 1 }
    printf "title at %s: %.1f frames a second over %d frames; stood %.1f s until the menu took input\n", size, (n - 1) * 1000 / (b - a), n, (menu - first) / 1000
    printf "pauses of 30 ms or more on the title: %d (longest %.0f ms)\n", pauses, longest
    if (pauses) printf "  in them the main thread ran %.0f ms, waited for a processor %.0f ms, waited otherwise (sleep, X server, renderer threads) %.0f ms\n", ran, waited, other
  }' "$work/log"
rate() { awk -v a="$1" -v b="$2" 'BEGIN { split(a, x, " "); split(b, y, " "); printf "%.0f", (y[1] - x[1]) * 1000 / (y[2] - x[2]) }'; }
echo "page faults a second: title $(rate "$title_faults" "$title_end"), menu $(rate "$menu_faults" "$end_faults")"
echo "($(uptime | sed 's/.*load average/load average/'))"
