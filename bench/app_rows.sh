#!/usr/bin/env bash
# The application's benchmark rows: each run of the built program in benchmark mode under Xvfb,
# three times, each from a fresh home folder, with the machine's 1-minute load beside it.
#   bench/app_rows.sh [PROGRAM] [ROW_FILTER]
# PROGRAM is build/release/src/quillora-desk unless given; ROW_FILTER keeps the rows whose name
# holds it. The long documents are written first (tools/fixtures/make_long_fixtures.py). The
# first-pixels rows start the program under bench/first_pixels of the same build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/release/src/quillora-desk}
filter=${2:-}
[ -f fixtures/wide-table.md ] || python3 tools/fixtures/make_long_fixtures.py >/dev/null

# name | environment of the run
rows=(
  "large typing|QUILLORA_FIXTURE=large.md QUILLORA_BENCH=typing QUILLORA_BENCH_AT=0.5"
  "large preview-scroll|QUILLORA_FIXTURE=large.md QUILLORA_BENCH=preview-scroll"
  "chapter typing at start|QUILLORA_FIXTURE=chapter.md QUILLORA_BENCH=typing"
  "chapter typing in the middle|QUILLORA_FIXTURE=chapter.md QUILLORA_BENCH=typing QUILLORA_BENCH_AT=0.5"
  "chapter typing at the end|QUILLORA_FIXTURE=chapter.md QUILLORA_BENCH=typing QUILLORA_BENCH_AT=1"
  "chapter editor scroll|QUILLORA_FIXTURE=chapter.md QUILLORA_BENCH=scroll"
  "chapter preview-scroll|QUILLORA_FIXTURE=chapter.md QUILLORA_BENCH=preview-scroll"
  "1 MiB line typing, varied|QUILLORA_FIXTURE=long-line.md QUILLORA_BENCH=typing QUILLORA_BENCH_AT=0.5"
  "1 MiB line typing, lorem|QUILLORA_FIXTURE=lorem-line.md QUILLORA_BENCH=typing QUILLORA_BENCH_AT=0.5"
  "10,000-column table typing in the heading|QUILLORA_FIXTURE=wide-table.md QUILLORA_BENCH=typing"
  "10,000-column table typing in the table|QUILLORA_FIXTURE=wide-table.md QUILLORA_BENCH=typing QUILLORA_BENCH_AT=0.5"
  "50,000 lines typing, preview shown|QUILLORA_FIXTURE=formula-lines.md QUILLORA_BENCH=typing"
  "50,000 lines typing in the middle|QUILLORA_FIXTURE=formula-lines.md QUILLORA_BENCH=typing QUILLORA_BENCH_AT=0.5"
  "50,000 lines, activation|QUILLORA_FIXTURE=formula-lines.md QUILLORA_BENCH=typing QUILLORA_TRACE=1"
  "first pixels, default store|FIRST_PIXELS=1 QUILLORA_TRACE=1"
  "first pixels, large|FIRST_PIXELS=1 QUILLORA_FIXTURE=large.md QUILLORA_TRACE=1"
  "first pixels, 50,000 lines|FIRST_PIXELS=1 QUILLORA_FIXTURE=formula-lines.md QUILLORA_TRACE=1"
)
first_pixels=$(dirname "$program")/../bench/first_pixels

# One run: the report's latency p99, frame p99 and fps, or the start-up times of the trace.
run_once() {
  local env=$1 home out
  home=$(mktemp -d)
  if [[ $env == FIRST_PIXELS=1* ]]; then
    # The window's first change of pixels, seen from outside, and the trace's times beside it.
    env HOME="$home" XDG_STATE_HOME="$home/state" ${env#FIRST_PIXELS=1 } \
      xvfb-run -a -s "-screen 0 1920x1080x24" "$first_pixels" "$program" || true
    rm -rf "$home"
    return
  fi
  out=$(env HOME="$home" XDG_STATE_HOME="$home/state" $env \
    xvfb-run -a -s "-screen 0 1920x1080x24" "$program" 2>&1 >/dev/null || true)
  rm -rf "$home"
  if [[ $env == *QUILLORA_TRACE* ]]; then
    local first activated
    first=$(sed -n 's/.*first_frame_ms[^0-9]*\([0-9.]*\).*/\1/p' <<<"$out" | head -1)
    activated=$(sed -n 's/.*activated[^0-9]*\([0-9.]*\).*/\1/p' <<<"$out" | head -1)
    echo "first frame ${first:-?} ms, activated ${activated:-?} ms"
  else
    sed -n 's/^bench \(.*\)$/\1/p' <<<"$out" | python3 -c '
import json, sys
r = json.loads(sys.stdin.read())
l, f = r["latency_ms"], r["frame_ms"]
print("latency p99 %.1f mean %.1f | frame p99 %.1f | %.1f fps"
      % (l["p99"], l["mean"], f["p99"], r["fps_mean"]))'
  fi
}

for row in "${rows[@]}"; do
  name=${row%%|*}
  env=${row#*|}
  [[ -z $filter || $name == *"$filter"* ]] || continue
  for i in 1 2 3; do
    load=$(cut -d" " -f1 /proc/loadavg)
    printf '%-32s run %d, load %5s: %s\n' "$name" "$i" "$load" "$(run_once "$env")"
  done
done
