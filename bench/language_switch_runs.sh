#!/usr/bin/env bash
# Starts the real game in English several times on one virtual display, presses Alt+X once the main
# menu has drawn a few seconds (English to Chinese), and prints for each run the game's own line about
# the switch (how long until the Chinese text was shown, and the longest frame meanwhile), then the
# medians:
#   bench/language_switch_runs.sh [BUILD_DIR] [RUNS] [PRESSES]
# With PRESSES above 1 the key is pressed again after each switch has shown (Chinese, Swedish,
# Japanese, ...): every switch of a run is printed, the medians are of the first.
# SETTLE_SECONDS (4 by default) is how long the menu shows before the first press.
# With KEEP_LOGS=1 the game's logs are kept (their folder is printed), for the start-up and window steps.
# A build from before the line existed is timed from its log's "from Alt+X" line to its "Font atlas
# for language 1 in place" line (the log's millisecond stamps).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$(realpath "${1:-$root/build-game}")"
runs="${2:-5}"
presses="${3:-1}"
if [ -z "${DISPLAY:-}" ]; then
  exec "$root/scripts/with-display" "$0" "$dir" "$runs" "$presses"
fi
work="$(mktemp -d)"
[ -n "${KEEP_LOGS:-}" ] || trap 'rm -rf "$work"' EXIT; echo "logs in $work" >&2
mkdir -p "$work/data/Oakhaven/Wildmere"
echo '{"settings":{"chosenLanguage":"English"}}' >"$work/data/Oakhaven/Wildmere/user_settings.json"
has_line=0
grep -q "Language switch to language" "$dir/wildmere" && has_line=1

wait_for() { # pattern log pid seconds
  for _ in $(seq 1 $(($4 * 20))); do
    grep -q "$1" "$2" 2>/dev/null && return 0
    kill -0 "$3" 2>/dev/null || return 1
    sleep 0.05
  done
  return 1
}
stamp_ms() { # the log's "HH:MM:SS.mmm" of the first line matching
  grep -m1 "$1" "$2" | grep -o '[0-9][0-9]:[0-9][0-9]:[0-9][0-9]\.[0-9]*' | head -1 |
    awk -F'[:.]' '{ printf "%d\n", (($1 * 60 + $2) * 60 + $3) * 1000 + $4 }'
}

shown=()
longest=()
for i in $(seq 1 "$runs"); do
  log="$work/run$i.log"
  (cd "$dir" && XDG_DATA_HOME="$work/data" exec ./wildmere >"$log" 2>&1) &
  pid=$!
  if wait_for "Main menu: first frame" "$log" "$pid" 120; then
    sleep "${SETTLE_SECONDS:-4}" # the menu settles (and, where the build does it, the other languages' atlases)
    for press in $(seq 1 "$presses"); do
      before=$(grep -c "from Alt+X" "$log" || true)
      xdotool search --name Wildmere windowfocus keydown alt+x
      for _ in $(seq 1 200); do
        [ "$(grep -c "from Alt+X" "$log" || true)" -gt "$before" ] && break
        sleep 0.05
      done
      xdotool keyup alt+x
      if [ "$has_line" = 1 ]; then
        for _ in $(seq 1 1200); do
          [ "$(grep -c "Language switch to language" "$log" || true)" -ge "$press" ] && break
          sleep 0.05
        done
      else
        wait_for "Font atlas for language 1 in place" "$log" "$pid" 60 || true
      fi
      sleep 1
    done
  fi
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if [ "$has_line" = 1 ]; then
    grep "Language switch to language" "$log" | sed "s/^/run $i: /; s/.*\(Language switch\)/run $i: \1/"
    line="$(grep -m1 "Language switch to language" "$log" || true)"
    s="$(sed -n 's/.*text shown \([0-9.]*\) ms.*/\1/p' <<<"$line")"
    l="$(sed -n 's/.*longest frame meanwhile \([0-9.]*\) ms.*/\1/p' <<<"$line")"
  else
    a="$(stamp_ms "from Alt+X" "$log")"
    b="$(stamp_ms "Font atlas for language 1 in place" "$log")"
    s=""; l=""
    [ -n "$a" ] && [ -n "$b" ] && s=$((b - a))
    echo "run $i: atlas in place ${s:-?} ms after the key was read"
  fi
  [ -n "$s" ] && shown+=("$s")
  [ -n "$l" ] && longest+=("$l")
done
median() {
  local what="$1"; shift
  printf '%s\n' "$@" | sort -n | awk -v what="$what" '{ v[NR] = $1 } END { if (NR) printf "%s, median of %d: %.0f ms (min %.0f, max %.0f)\n", what, NR, v[int((NR + 1) / 2)], v[1], v[NR] }'
}
[ "${#shown[@]}" -gt 0 ] && median "text shown after the switch" "${shown[@]}"
[ "${#longest[@]}" -gt 0 ] && median "longest frame meanwhile" "${longest[@]}"
true
