#!/usr/bin/env bash
# Plays a saved forest in the real game at speed 18 on a virtual display and prints the game's
# once-a-second speed lines ("Speed 18: effective speed …") over the measured time, with their median:
#   bench/speed18_run.sh [--opening-zoom] SAVE.zip [BUILD_DIR] [SECONDS]
# With --opening-zoom the forest opens at the zoom a new world opens with (one world unit a pixel), over
# the same point of the ground as a new world's view puts it (its ground 0.35 of half the view's height
# below the middle), instead of the save's own view: both zooms are measured from one kept forest.
# Then the medians of where a frame's main thread went (the steps, the world view, the interface and the
# wait for the driver to finish the frame before), which tell what holds the frame rate, and so the speed,
# down, and the medians of the render thread's lines over the same seconds (its whole job for a frame, the
# part spent handing the frame to the driver and the main thread's rewrite of the frame for the driver
# before, with the frame's triangles and draw commands and the
# triangles left out before it for holding no pixel centre), and the processor time a frame of the
# render thread, of the game's own other threads and of the rasteriser's threads. The
# save is opened as a free-play forest of a fresh data folder (the benchmarks' kept forests, such as
# "living300_year30_<stamp>.zip", open over the middle of the forest zoomed out as far as the wheel goes).
# The first seconds after speed 18 is chosen are left out (the chosen speed's first second is partly
# at the speed before); SECONDS (60 by default) are measured after them. Extra environment passes
# through to the game.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
opening=()
if [ "${1:-}" = "--opening-zoom" ]; then
  opening=(--opening-zoom)
  shift
fi
save="$(realpath "$1")"
dir="$(realpath "${2:-$root/build-release}")"
seconds="${3:-60}"
if [ -z "${DISPLAY:-}" ]; then
  exec "$root/scripts/with-display" "$0" "${opening[@]}" "$save" "$dir" "$seconds"
fi
work="$(mktemp -d)"
pid=""
finish() {
  [ -n "$pid" ] && kill -TERM "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT
forests="$work/Oakhaven/Wildmere/freeplay_forests"
mkdir -p "$forests"
cp "$save" "$forests/Measured.zip"
if [ ${#opening[@]} -gt 0 ]; then
  # The view's height is the virtual display's (with-display: 1280 x 800).
  python3 - "$forests/Measured.zip" 800 <<'PYTHON'
import json, re, sys, zipfile
path, height = sys.argv[1], float(sys.argv[2])
with zipfile.ZipFile(path) as archive:
    name = archive.namelist()[0]
    text = archive.read(name).decode()
world = json.loads(text)["world"]
x = world["cameraCenter"][0]
ground = next(c[1] for c in world["entities"] if c[0] == "Ground")["_entities"][0]["path"]["_keyFrames"]
keys = [k["value"] for k in ground]
y = keys[0][1]
for (x0, y0), (x1, y1) in zip(keys, keys[1:]):
    if x0 <= x <= x1:
        y = y0 + (y1 - y0) * ((x - x0) / (x1 - x0) if x1 > x0 else 0.0)
        break
# A new world's camera: scale 1, its ground 0.35 of the half view below the middle.
center = f'"cameraCenter":[{x!r},{y - 0.35 * 0.5 * height!r}],"rawCameraScale":1.0'
text, count = re.subn(r'"cameraCenter":\[[^\]]*\],"rawCameraScale":[^,]*', center, text, count=1)
if count != 1:
    sys.exit("The save holds no camera to move")
with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=1) as archive:
    archive.writestr(name, text)
PYTHON
fi
log="$work/game.log"
frames="$work/frames"
(cd "$dir" && XDG_DATA_HOME="$work" WILDMERE_START_LEVEL=Measured WILDMERE_RENDER_STATS=1 WILDMERE_FRAME_FILE="$frames" \
  exec ./wildmere >"$log" 2>&1) &
pid=$!

# Waits (a tenth of a second at a time) until the log holds the text, the game has gone or the
# deadline in seconds has passed.
wait_for() {
  local text="$1" limit="$2" deadline=$((SECONDS + $2))
  until grep -q "$text" "$log" 2>/dev/null; do
    if ((SECONDS >= deadline)) || ! kill -0 "$pid" 2>/dev/null; then return 1; fi
    sleep 0.1
  done
}
if ! wait_for "Starting level with identifier: Measured" 600; then
  echo "The forest did not open:" >&2
  tail -20 "$log" >&2
  exit 1
fi
# Without a window manager the window takes the keyboard only when given the focus.
chosen=0
for _ in $(seq 1 60); do
  xdotool search --name Wildmere windowfocus keydown 4 >/dev/null 2>&1 || true
  sleep 0.3
  xdotool keyup 4 >/dev/null 2>&1 || true
  if wait_for "Speed 18: effective speed" 20; then chosen=1; break; fi
done
if [ "$chosen" = 0 ]; then
  echo "Speed 18 was not taken:" >&2
  tail -20 "$log" >&2
  exit 1
fi
skip=$(grep -c "Speed 18: effective speed" "$log")
skip=$((skip + 2))
wait_for "Speed 18: effective speed" 1 || true
# The processor time (in nanoseconds) of the game's threads whose name matches, summed, and the frames
# drawn so far: read at the start and the end of the measured seconds, they give each thread's
# processor time a frame, which other work on the machine changes far less than the wall time.
thread_time() {
  local total=0 task
  for task in /proc/"$pid"/task/*; do
    if grep -qx "$1" "$task/comm" 2>/dev/null; then
      total=$((total + $(cut -d' ' -f1 "$task/schedstat" 2>/dev/null || echo 0)))
    fi
  done
  echo "$total"
}
# The frame file holds the count padded with zeros, which bash would read as an octal number.
frame_count() {
  local count
  count=$(tr -dc '0-9' <"$frames" 2>/dev/null || true)
  echo $((10#${count:-0}))
}
until [ "$(grep -c "Speed 18: effective speed" "$log")" -ge "$skip" ]; do
  if ! kill -0 "$pid" 2>/dev/null; then break; fi
  sleep 0.2
done
startFrames=$(frame_count)
startRender=$(thread_time render)
startMain=$(thread_time wildmere)
startRaster=$(thread_time 'llvmpipe-[0-9]*')
deadline=$((SECONDS + seconds + 3 * 60))
until [ "$(grep -c "Speed 18: effective speed" "$log")" -ge $((skip + seconds)) ]; do
  if ((SECONDS >= deadline)) || ! kill -0 "$pid" 2>/dev/null; then break; fi
  sleep 1
done
drawn=$(($(frame_count) - startFrames))
render=$(($(thread_time render) - startRender))
main=$(($(thread_time wildmere) - startMain))
raster=$(($(thread_time 'llvmpipe-[0-9]*') - startRaster))
lines="$(grep "Speed 18: effective speed" "$log" | tail -n +$((skip + 1)) | head -n "$seconds")"
printf '%s\n' "$lines"
printf '%s\n' "$lines" | sed -n 's/.*effective speed \([0-9.]*\),.*/\1/p' | sort -n |
  awk '{ v[NR] = $1; sum += $1 } END { if (NR) printf "effective speed over %d seconds: median %.2f, mean %.2f (min %.2f, max %.2f)\n", NR, v[int((NR + 1) / 2)], sum / NR, v[1], v[NR] }'
printf '%s\n' "$lines" | sed -n 's/.*, \([0-9.]*\) frames a second.*/\1/p' | sort -n |
  awk '{ v[NR] = $1 } END { if (NR) printf "frames a second: median %.1f (min %.1f, max %.1f)\n", v[int((NR + 1) / 2)], v[1], v[NR] }'
# The render thread's lines of the same seconds (a build that writes none prints nothing here).
first="$(printf '%s\n' "$lines" | head -n 1 | cut -c2-20)"
last="$(printf '%s\n' "$lines" | tail -n 1 | cut -c2-20)"
jobs="$(grep "Render thread: a frame's job" "$log" | awk -v a="$first" -v b="$last" 'substr($0, 2, 19) >= a && substr($0, 2, 19) <= b' || true)"
for part in "a frame's job" "handing the frame to the driver" "the main thread's rewrite of it"; do
  printf '%s\n' "$jobs" | sed -n "s/.*$part \([0-9.]*\) ms.*/\1/p" | sort -n |
    awk -v part="$part" '{ v[NR] = $1 } END { if (NR) printf "render thread, %s: median %.1f ms (min %.1f, max %.1f)\n", part, v[int((NR + 1) / 2)], v[1], v[NR] }'
done
printf '%s\n' "$jobs" | sed -n "s/.*; \([0-9]*\) triangles and \([0-9]*\) draw commands.*/\1 \2/p" | sort -n |
  awk '{ t[NR] = $1; c[NR] = $2 } END { if (NR) printf "render thread: median %d triangles a frame, %d draw commands\n", t[int((NR + 1) / 2)], c[int((NR + 1) / 2)] }'
printf '%s\n' "$jobs" | sed -n "s/.*and \([0-9]*\) triangles left out.*/\1/p" | sort -n |
  awk '{ v[NR] = $1 } END { if (NR) printf "render thread: median %d triangles a frame left out as holding no pixel centre\n", v[int((NR + 1) / 2)] }'
if ((drawn > 0)); then
  awk -v n="$drawn" -v r="$render" -v m="$main" -v l="$raster" 'BEGIN { printf "processor time a frame over %d frames: render thread %.1f ms, threads named after the game (the main thread, its workers and loaders) %.1f ms, rasteriser threads %.1f ms\n", n, r / n / 1e6, m / n / 1e6, l / n / 1e6 }'
fi
for part in "steps" "world view" "interface" "waiting for the driver"; do
  printf '%s\n' "$lines" | sed -n "s/.*[:;,] $part \([0-9.]*\) ms.*/\1/p" | sort -n |
    awk -v part="$part" '{ v[NR] = $1 } END { if (NR) printf "%s: median %.1f ms a frame (min %.1f, max %.1f)\n", part, v[int((NR + 1) / 2)], v[1], v[NR] }'
done
# The kinds that drew the world view's triangles (a build that writes no such line prints nothing): the
# line of the middle second measured.
parts="$(grep "World view parts:" "$log" | awk -v a="$first" -v b="$last" 'substr($0, 2, 19) >= a && substr($0, 2, 19) <= b' || true)"
if [ -n "$parts" ]; then
  printf '%s\n' "$parts" | sed -n "$((($(printf '%s\n' "$parts" | wc -l) + 1) / 2))p" | sed 's/.*World view parts:/world view parts (the middle second):/'
fi
