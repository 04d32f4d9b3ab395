#!/usr/bin/env bash
# The frame's figures in one table: the real game at speed 18 on a virtual display (bench/speed18_run.sh)
# over the kept living forest of years 1 and 30, at the zoom a new world opens with and zoomed out as
# far as the wheel goes, then the world view's draw benchmarks on one core:
#   bench/frame_table.sh [BUILD_DIR] [SECONDS] [FOREST_FOLDER]
# BUILD_DIR (build-release by default) must hold the game and the benchmarks, built RelWithDebInfo;
# SECONDS (60 by default) are measured in each run of the game; FOREST_FOLDER (WILDMERE_FOREST_FOLDER,
# else /work/forests) holds the kept forests ("living300_year1….zip", grown by the benchmarks of the build
# measured: a forest grown by older code is stale). With BASE_BUILD naming a second build folder, the draw
# benchmarks of both run in turns, five times each, the base first. CORE (5 by default) is the core the
# draw benchmarks are held to; the game runs on whatever cores it is given.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$(realpath "${1:-$root/build-release}")"
seconds="${2:-60}"
forests="$(realpath "${3:-${WILDMERE_FOREST_FOLDER:-/work/forests}}")"
core="${CORE:-5}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

# The newest kept forest of the year (a stamped name may follow the year).
forest() {
  { ls -t "$forests"/living300_year"$1".zip "$forests"/living300_year"$1"_*.zip 2>/dev/null || true; } | head -n 1
}

# The figure the line of speed18_run.sh that starts with `label` gives after `word` (its median).
figure() {
  sed -n "s/^$1.*$2 \([0-9.]*\).*/\1/p" "$3" | head -n 1
}

echo "Load before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "| living forest | zoom | effective speed (median) | frames a second | a frame's steps | world view | render thread's job | triangles a frame |"
echo "|---|---|---|---|---|---|---|---|"
for year in 1 30; do
  save="$(forest "$year")"
  if [ -z "$save" ]; then
    echo "| year $year | – | no kept forest in $forests | | | | | |"
    continue
  fi
  for zoom in opening far; do
    log="$out/year$year-$zoom.txt"
    flag=()
    [ "$zoom" = opening ] && flag=(--opening-zoom)
    if ! "$root/bench/speed18_run.sh" "${flag[@]}" "$save" "$dir" "$seconds" >"$log" 2>&1; then
      echo "| year $year | $zoom | the run failed: $(tail -n 1 "$log") | | | | | |"
      continue
    fi
    name="opening (1.0)"
    [ "$zoom" = far ] && name="as far out as the wheel goes"
    printf '| year %s | %s | %s | %s | %s ms | %s ms | %s ms | %s |\n' "$year" "$name" \
      "$(figure "effective speed over" median "$log")" "$(figure "frames a second" median "$log")" \
      "$(figure "steps:" median "$log")" "$(figure "world view:" median "$log")" \
      "$(figure "render thread, a frame's job" median "$log")" "$(figure "render thread:" median "$log")"
  done
done
echo "Load after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo

# ----- The draw benchmarks: the renderer's processor time for one frame (median of the runs; the tree
# layers' the benchmark thread's), and the far view's triangles left for the driver.
filter='^BM_(WorldViewOfOneFrame|LivingForestViewOfOneFrame)/(1|30)/(6|100)/0/|^BM_TreeLayersOfOneFrame/(25|6)$|^BM_LivingForestFarViewParts/(1|30)$'
builds=("$dir")
[ -n "${BASE_BUILD:-}" ] && builds=("$(realpath "$BASE_BUILD")" "$dir")
runs=1
[ ${#builds[@]} -gt 1 ] && runs=5
for run in $(seq 1 "$runs"); do
  for build in "${builds[@]}"; do
    (cd "$build" && WILDMERE_FOREST_FOLDER="$forests" taskset -c "$core" ./wildmere_bench \
      --benchmark_filter="$filter" --benchmark_repetitions=$((runs > 1 ? 1 : 5)) \
      --benchmark_out="$out/draw-$(basename "$build")-$run.json" --benchmark_out_format=json >/dev/null 2>&1)
  done
done
python3 - "$out" "${builds[@]}" <<'PYTHON'
import glob, json, os, statistics, sys
folder, builds = sys.argv[1], sys.argv[2:]
print("| draw benchmark | " + " | ".join(os.path.basename(os.path.dirname(b + "/")) or b for b in builds) + " |")
print("|---|" + "---|" * len(builds))
rows = {}
for column, build in enumerate(builds):
    for path in sorted(glob.glob(f"{folder}/draw-{os.path.basename(build)}-*.json")):
        for bench in json.load(open(path))["benchmarks"]:
            if bench.get("run_type") == "aggregate":
                continue
            name = bench["name"].replace("/manual_time", "")
            row = rows.setdefault(name, [[] for _ in builds])
            if "FarViewParts" in name:
                row[column].append(bench["triangles"] - bench["dropped"])
            elif "TreeLayers" in name:
                row[column].append(bench["cpu_time"])
            else:
                row[column].append(bench["real_time"])
for name, columns in rows.items():
    cells = []
    for values in columns:
        if not values:
            cells.append("–")
        elif "FarViewParts" in name:
            cells.append(f"{statistics.median(values):,.0f} triangles kept")
        else:
            cells.append(f"{statistics.median(values):.2f} ms (best {min(values):.2f}, {len(values)} runs)")
    print(f"| {name} | " + " | ".join(cells) + " |")
PYTHON
