#!/usr/bin/env bash
# The title's frame rate as the program shows it: the program runs on a
# private X server (1280 x 1024) with Mesa's software renderer, in a
# 640 x 480 window or full screen, and a preloaded library notes each frame
# it shows (bench/title-rate/Frames.c). The frames between the title taking
# input and its fade-out (the input trace's lines) give the rate; also the
# time the title stood, from its first frame to the menu taking input.
# Also the pauses while the title stands (a gap of 30 ms or more between two
# frames shown: two frames or more missed at 60 a second), and the page
# faults a second the program takes, and the CPU it uses (all its threads,
# in % of one core), on the title and over the menu's first TITLE_RATE_MENU
# seconds (default 10). The pauses' time is split into the
# main thread running, waiting for a processor (a loaded machine), and
# waiting otherwise.
# Then, on the same server at the same size, the same figures of a bare GL
# loop paced as the program's main loop (bench/title-rate/Bare.c) for
# TITLE_RATE_BARE seconds (default 10; 0: none): what the machine and the
# server leave of 60 frames a second at that moment, to tell the program's
# pauses from theirs.
# With TITLE_RATE_STOPS=1 (and the right to real-time priority), a thread at
# the highest real-time priority beside the program notes when the machine
# itself stopped (bench/title-rate/Stops.c): the stops during the title, and
# how many of the title's pauses meet one; and for the title and the bare
# loop, the frame rate over the time the machine ran (its stops taken out).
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
bare_seconds="${TITLE_RATE_BARE:-10}"
[ "$bare_seconds" = 0 ] ||
  cc -O2 -o "$work/bare" "$root/bench/title-rate/Bare.c" $(sdl2-config --cflags --libs) -lGL

if [ "${TITLE_RATE_STOPS:-0}" = 1 ]; then
  cc -O2 -o "$work/stops" "$root/bench/title-rate/Stops.c"
  chrt -f 99 "$work/stops" 600 >"$work/stops.log" 2>&1 &
  pids+=($!)
fi

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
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
LD_PRELOAD="$work/frames.so" HALVANE_TRACE=all HOME="$home" XDG_CONFIG_HOME="$home/.config" \
  XDG_DATA_HOME="$home/.local/share" "$program" >"$work/log" 2>&1 &
pids+=($!)
program_pid=$!
# Minor page faults and CPU ticks so far (fields 10, 14 and 15 of
# /proc/PID/stat) and the time, in ms.
sample() { echo "$(awk '{print $10, $14 + $15}' "/proc/$program_pid/stat") $(($(date +%s%N) / 1000000))"; }
title_start="" title_end=""
# Whether the title has stopped taking input (its fade-out or the menu's load).
title_over() { awk '/^input .* ready title/ { t = 1; next } t && /^input .* (busy|ready main screen)/ { f = 1 } END { exit !f }' "$work/log"; }
for _ in $(seq 1800); do
  [ -n "$title_start" ] || ! grep -q "^input .* ready title" "$work/log" || title_start="$(sample)"
  [ -z "$title_start" ] || [ -n "$title_end" ] || ! title_over || title_end="$(sample)"
  grep -q "ready main screen" "$work/log" && break
  sleep 0.1
done
grep -q "ready main screen" "$work/log" || { echo "the menu did not show in 180 s" >&2; exit 1; }
menu_start="$(sample)"
[ -n "$title_end" ] || title_end="$menu_start"
sleep "${TITLE_RATE_MENU:-10}"
menu_end="$(sample)"
# The rate and the pauses of the frame lines given (the first gives the size).
frame_figures() {
  awk -v what="$1" '
    {
      if (b && $2 - b >= 30) {
        pauses++
        if ($2 - b > longest) longest = $2 - b
        ran += $4; waited += $5; other += $2 - b - $4 - $5
      }
      if (!a) { a = $2; size = $3 }
      b = $2; n++
    }
    END {
      if (n < 2) { print "no frames of " what " seen"; exit 1 }
      printf "%s at %s: %.1f frames a second over %d frames\n", what, size, (n - 1) * 1000 / (b - a), n
      printf "pauses of 30 ms or more: %d (longest %.0f ms)\n", pauses, longest
      if (pauses) printf "  in them the main thread ran %.0f ms, waited for a processor %.0f ms, waited otherwise (sleep, X server, renderer threads) %.0f ms\n", ran, waited, other
    }'
}
awk '
  /^input .* ready title/ { title = 1; next }
  /^input .* (busy|ready main screen)/ { if (title == 1) title = 2 }
  /^frame / && title == 1' "$work/log" >"$work/title"
frame_figures title <"$work/title"
# The machine's stops during the frame lines of $1 (named $2): how many,
# how long, how many of the pauses they meet, and the frame rate over the
# time the machine ran (the stopped time taken from the span).
stop_figures() {
  awk -v what="$2" '
    FNR == NR { if ($1 == "stop") { n++; at[n] = $2; span[n] = $3 }; next }
    { if (!first) first = $2; if (b && $2 - b >= 30) pause[++p] = b " " $2; b = $2; frames++ }
    END {
      for (i = 1; i <= n; i++) if (at[i] >= first && at[i] <= b) { stops++; stopped += span[i] }
      for (j = 1; j <= p; j++) {
        split(pause[j], x, " ")
        for (i = 1; i <= n; i++) if (at[i] < x[2] && at[i] + span[i] > x[1]) { met++; break }
      }
      printf "the machine stopped %d times (%.0f ms) during %s; %d of the %d pauses meet a stop\n", stops, stopped, what, met, p
      if (b - first > stopped) printf "  over the time the machine ran: %.1f frames a second\n", (frames - 1) * 1000 / (b - first - stopped)
    }' "$work/stops.log" "$1"
}
stops_noted() { [ -s "$work/stops.log" ] && grep -q "^stop " "$work/stops.log"; }
if stops_noted; then
  stop_figures "$work/title" "the title"
elif [ "${TITLE_RATE_STOPS:-0}" = 1 ]; then
  echo "no stops noted (no right to real-time priority?): $(head -c 200 "$work/stops.log")"
fi
awk '
  /^input .* ready title/ { title = 1; next }
  /^input .* ready main screen/ { printf "the title stood %.1f s until the menu took input\n", (last - first) / 1000; exit }
  /^frame / { last = $2; if (title && !first) first = $2 }' "$work/log"
# Field $3 of two samples a second (times $4).
rate() { awk -v a="$1" -v b="$2" -v f="$3" -v k="${4:-1}" 'BEGIN { split(a, x, " "); split(b, y, " "); printf "%.0f", k * (y[f] - x[f]) * 1000 / (y[3] - x[3]) }'; }
echo "page faults a second: title $(rate "$title_start" "$title_end" 1), menu $(rate "$menu_start" "$menu_end" 1)"
percent="$(awk -v hz="$(getconf CLK_TCK)" 'BEGIN { print 100 / hz }')"
echo "CPU in % of one core: title $(rate "$title_start" "$title_end" 2 "$percent"), menu $(rate "$menu_start" "$menu_end" 2 "$percent")"
if [ "$bare_seconds" != 0 ]; then
  kill "$program_pid"
  wait "$program_pid" 2>/dev/null || true
  size=(640 480)
  $full && size=(0 0)
  LD_PRELOAD="$work/frames.so" "$work/bare" "${size[@]}" "$bare_seconds" >"$work/bare.log" 2>&1
  # From its second second on: its first frames are those of a window opening.
  awk '/^frame / { if (!start) start = $2; if ($2 - start >= 1000) print }' "$work/bare.log" >"$work/bare"
  frame_figures "a bare GL loop on the same server just after" <"$work/bare"
  ! stops_noted || stop_figures "$work/bare" "the bare loop"
  awk '/^cpu / { print "  its CPU in % of one core: " $2 }' "$work/bare.log"
fi
echo "($(uptime | sed 's/.*load average/load average/'))"
