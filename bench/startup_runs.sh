#!/usr/bin/env bash
# Starts the real game several times on one virtual display and prints, for each start, the time from
# the process start to the main menu's first frame and the time of each start-up step (the game's own
# log lines, with the processor time the main thread and the whole process had used by then: on a busy
# machine the wall time is mostly waiting for a processor), then the medians:
#   bench/startup_runs.sh [BUILD_DIR] [RUNS] [CPU]
# With CPU given, the game runs pinned to that processor (taskset); the display server is not.
# Each start uses the same fresh data folder, so the first (which writes the settings) is a warm-up
# and not counted. Extra environment (WILDMERE_LANGUAGE_CHECK...) passes through to the game.
# An older build without the line of steps (or of the frame on screen) is timed by its menu line alone,
# so a build from before a change can be measured the same way.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$(realpath "${1:-$root/build-game}")"
runs="${2:-5}"
cpu="${3:-}"
if [ -z "${DISPLAY:-}" ]; then
  exec "$root/scripts/with-display" "$0" "$dir" "$runs" "$cpu"
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The last line this build writes about its start: the run waits for it before stopping the game.
last_line="Main menu: first frame"
grep -q "Start-up steps:" "$dir/wildmere" && last_line="Start-up steps:"
grep -q "First frame on screen" "$dir/wildmere" && last_line="First frame on screen"
pin=()
[ -n "$cpu" ] && pin=(taskset -c "$cpu")

start_once() {
  local log="$1"
  (cd "$dir" && XDG_DATA_HOME="$work/data" exec "${pin[@]}" ./wildmere >"$log" 2>&1) &
  local pid=$!
  for _ in $(seq 1 1200); do
    grep -q "$last_line" "$log" 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

start_once "$work/warmup.log"
firsts=()
shows=()
main_cpus=()
all_cpus=()
for i in $(seq 1 "$runs"); do
  start_once "$work/run$i.log"
  first="$(sed -n 's/.*Main menu: first frame \([0-9.]*\) s after.*/\1/p' "$work/run$i.log")"
  shown="$(sed -n 's/.*First frame on screen \([0-9.]*\) s after.*/\1/p' "$work/run$i.log")"
  steps="$(sed -n 's/.*Start-up steps: //p' "$work/run$i.log")"
  cpu="$(sed -n 's/.*Main menu: first frame .*(processor time: \(.*\))$/\1/p' "$work/run$i.log")"
  echo "run $i: first frame ${first:-?} s, on screen ${shown:-?} s${cpu:+ (processor time: $cpu)} | $steps"
  main_cpu="$(sed -n 's/.*main thread \([0-9.]*\) s.*/\1/p' <<<"$cpu")"
  all_cpu="$(sed -n 's/.*whole process \([0-9.]*\) s.*/\1/p' <<<"$cpu")"
  [ -n "$main_cpu" ] && main_cpus+=("$main_cpu")
  [ -n "$all_cpu" ] && all_cpus+=("$all_cpu")
  [ -n "$first" ] && firsts+=("$first")
  [ -n "$shown" ] && shows+=("$shown")
done
median() {
  local what="$1"; shift
  printf '%s\n' "$@" | sort -n | awk -v what="$what" '{ v[NR] = $1 } END { if (NR) printf "%s, median of %d: %.3f s (min %.3f, max %.3f)\n", what, NR, v[int((NR + 1) / 2)], v[1], v[NR] }'
}
[ "${#firsts[@]}" -gt 0 ] && median "first frame" "${firsts[@]}"
[ "${#shows[@]}" -gt 0 ] && median "on screen" "${shows[@]}"
[ "${#main_cpus[@]}" -gt 0 ] && median "main thread's processor time to the first frame" "${main_cpus[@]}"
[ "${#all_cpus[@]}" -gt 0 ] && median "whole process's processor time to the first frame" "${all_cpus[@]}"
true
