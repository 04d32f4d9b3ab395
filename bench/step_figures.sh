#!/usr/bin/env bash
# The step's figures for the forests of the benchmarks, from forests grown by the build measured:
#   bench/step_figures.sh [BUILD_DIR]
# For the 300-tree forest and the living forest at each year asked for: steps a second on one core,
# by the thread's processor time and by the wall clock (medians of RUNS processes, each stepping STEPS
# steps from the loaded forest; the share of the wall time the thread held the processor, and its page
# faults and preemptions a step, say what the wall time counts besides the steps), and callgrind's
# instructions a step (CG_STEPS steps after CG_SKIP, with its simulated first-level and last-level data
# misses a step; the last level taken as one core's 2 MB second level) for the living forest, and the
# living forest's step by kind (the wall time of each kind's turn in the entity pass, from one more run a
# year; KINDS, 12, are named). The load average is printed beside each figure: timings on a busy machine
# are not a quiet machine's.
#
# The forests are kept in WILDMERE_FOREST_FOLDER (by default BUILD_DIR/kept-forests) under the stamp of
# what grew them (bench/KeptForest.h): a build whose code differs grows its own first, which takes some
# minutes for thirty years. Environment: FORESTS ("Forest300 LivingForest"; "GiantForest" is the living
# forest with three of the largest trees the rules grow), CORE (the core timed runs are pinned to, 5), RUNS (5), STEPS
# (3000), YEARS ("1 30"), CALLGRIND (1; 0 leaves it out), CG_STEPS (400), CG_SKIP (400).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$(realpath "${1:-$root/build-release}")"
bench="$dir/wildmere_bench"
folder="${WILDMERE_FOREST_FOLDER:-$dir/kept-forests}"
core="${CORE:-5}"
runs="${RUNS:-5}"
steps="${STEPS:-3000}"
years="${YEARS:-1 30}"
callgrind="${CALLGRIND:-1}"
cgSteps="${CG_STEPS:-400}"
cgSkip="${CG_SKIP:-400}"
forests="${FORESTS:-Forest300 LivingForest}"
[ -x "$bench" ] || { echo "No benchmark program at $bench (build with -DWILDMERE_BUILD_BENCH=ON)" >&2; exit 1; }
mkdir -p "$folder"
export WILDMERE_FOREST_FOLDER="$folder"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
load() { cut -d' ' -f1 /proc/loadavg; }

# Grown first, once, in a process of its own: every year asked for of both forests, one step each.
yearList="$(echo $years | tr ' ' ',')"
echo "Forests in $folder; growing what this build has not kept yet (load $(load))" >&2
WILDMERE_FOREST_YEARS="$yearList" WILDMERE_FOREST_STEPS=1 "$bench" --benchmark_filter="^BM_($(echo $forests | tr ' ' '|'))Step/" \
  --benchmark_out="$work/grow.json" --benchmark_out_format=json >"$work/grow.log" 2>&1 || {
  tail -20 "$work/grow.log" >&2
  exit 1
}
grep -h "keptForestStamps" "$work/grow.json" >&2 || true
grep -h "Passing over\|Kept the forest" "$work/grow.log" >&2 || true

# Timed runs, each a process of its own, the forests and years taken in turn within each round.
for run in $(seq 1 "$runs"); do
  for forest in $forests; do
    for year in $years; do
      out="$work/time_${forest}_${year}_$run.json"
      before="$(load)"
      WILDMERE_FOREST_YEARS="$year" WILDMERE_FOREST_STEPS="$steps" taskset -c "$core" "$bench" \
        --benchmark_filter="^BM_${forest}Step/${year}/" --benchmark_out="$out" --benchmark_out_format=json \
        >>"$work/time.log" 2>&1
      echo "$before $(load)" >"$out.load"
    done
  done
done

# Where the living forest's step spends its time, kind by kind: one more run a year, its entity pass timed
# kind by kind (the wall time of each kind's turn: its instructions and its waits on memory alike, which
# the instruction counts below cannot tell apart).
for year in $years; do
  WILDMERE_KIND_TIMES=1 WILDMERE_FOREST_YEARS="$year" WILDMERE_FOREST_STEPS="$steps" taskset -c "$core" "$bench" \
    --benchmark_filter="^BM_LivingForestStep/${year}/" --benchmark_out="$work/kinds_$year.json" \
    --benchmark_out_format=json >>"$work/time.log" 2>&1
done

if [ "$callgrind" != 0 ] && command -v valgrind >/dev/null; then
  for year in $years; do
    WILDMERE_FOREST_YEARS="$year" WILDMERE_CALLGRIND_STEPS="$cgSteps" WILDMERE_CALLGRIND_SKIP="$cgSkip" \
      valgrind --tool=callgrind --instr-atstart=no --cache-sim=yes --D1=49152,12,64 --LL=2097152,16,64 \
      --callgrind-out-file="$work/cg_$year.%p" "$bench" --benchmark_filter='^BM_LivingForestCountedSteps/' \
      >"$work/cg_$year.log" 2>&1 || { tail -20 "$work/cg_$year.log" >&2; exit 1; }
  done
fi

python3 - "$work" "$forests" "$years" "$steps" "$cgSteps" "$cgSkip" "$core" <<'EOF'
import glob, json, statistics, sys, os
work, forests, years, steps, cgSteps, cgSkip, core = sys.argv[1:]
forests, years = forests.split(), years.split()
print(f"Steps from the loaded forest: {steps} a run, one process a run, pinned to core {core}; medians of the runs")
print()
print("| forest | year | steps/s (processor time) | µs a step | steps/s (wall) | share of the wall the thread ran | page faults a step | preemptions a step | load (min–max) | runs |")
print("|---|---|---|---|---|---|---|---|---|---|")
for forest in forests:
    for year in years:
        cpu, wall, share, faults, pre, loads = [], [], [], [], [], []
        for path in sorted(glob.glob(f"{work}/time_{forest}_{year}_*.json")):
            try:
                data = json.load(open(path))
            except ValueError:
                continue
            for b in data.get("benchmarks", []):
                if b.get("run_type") != "iteration": continue
                scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b.get("time_unit", "ns")]
                cpu.append(1.0 / (b["cpu_time"] * scale))
                wall.append(1.0 / (b["real_time"] * scale))
                share.append(b["cpu_time"] / b["real_time"])
                faults.append(b.get("faults/step", 0.0))
                pre.append(b.get("preemptions/step", 0.0))
            loads += [float(x) for x in open(path + ".load").read().split()]
        if not cpu:
            print(f"| {forest} | {year} | (no run) |||||||"); continue
        m = statistics.median
        print(f"| {forest} | {year} | {m(cpu):,.0f} | {1e6 / m(cpu):,.0f} | {m(wall):,.0f} | {m(share):.0%} | {m(faults):.3f} | {m(pre):.3f} | {min(loads):.1f}–{max(loads):.1f} | {len(cpu)} |")
kindRuns = {}
for year in years:
    try:
        data = json.load(open(f"{work}/kinds_{year}.json"))
    except (OSError, ValueError):
        continue
    for b in data.get("benchmarks", []):
        if b.get("run_type") == "iteration":
            kindRuns[year] = {k[3:]: v for k, v in b.items() if k.startswith("µs:")}
if kindRuns:
    shown = int(os.environ.get("KINDS", "12"))
    print()
    print(f"The living forest's entity pass by kind (one run a year, {steps} steps; µs a step of wall time, and the share of the pass):")
    for year, times in kindRuns.items():
        total = sum(times.values())
        top = sorted(times.items(), key=lambda kv: -kv[1])[:shown]
        rest = total - sum(v for _, v in top)
        print()
        print(f"Year {year}, the pass {total:,.0f} µs a step over {len(times)} kinds: " +
              ", ".join(f"{name} {v:,.1f} ({v / total:.0%})" for name, v in top) +
              f", the other {len(times) - len(top)} {rest:,.1f} ({rest / total:.0%})")
cg = sorted(glob.glob(f"{work}/cg_*.*.*"))
if cg:
    print()
    print(f"Callgrind, the living forest: {cgSteps} steps after {cgSkip}, a step's")
    print()
    print("| year | instructions | data reads | first-level data misses | last-level (2 MB) misses, data | last-level misses, instructions |")
    print("|---|---|---|---|---|---|")
    for year in years:
        for path in sorted(glob.glob(f"{work}/cg_{year}.*.*")):
            events = summary = None
            for line in open(path):
                if line.startswith("events:"): events = line.split()[1:]
                if line.startswith("summary:"): summary = [int(x) for x in line.split()[1:]]
            if not events or not summary: continue
            e = dict(zip(events, (v / int(cgSteps) for v in summary)))
            print(f"| {year} | {e['Ir'] / 1e6:.4f} M | {e['Dr'] / 1e3:,.1f} K | {(e['D1mr'] + e['D1mw']) / 1e3:,.2f} K | {(e['DLmr'] + e['DLmw']) / 1e3:,.2f} K | {e['ILmr'] / 1e3:,.2f} K |")
EOF
