#!/usr/bin/env bash
# Instructions per run of each corpus formula, parse alone and through parse + layout + display
# list, counted by callgrind (repeatable on a loaded machine, unlike timings).
#   bench/count_instructions.sh BUILD_DIR [ITERATIONS] [NAME_FILTER]
# BUILD_DIR is a tree configured with -DQUILLORA_BUILD_BENCH=ON (make bench builds build/bench),
# or any folder holding a bench/count_instructions kept from an earlier build, to compare with.
set -euo pipefail
build=${1:?build directory}
iterations=${2:-20}
filter=${3:-}
if [ -f "$build/build.ninja" ]; then cmake --build "$build" --target count_instructions >/dev/null; fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
valgrind --tool=callgrind --collect-atstart=no --dump-instr=no --compress-strings=no \
  --callgrind-out-file="$out/cg" "$build/bench/count_instructions" "$iterations" "$filter" \
  >"$out/list" 2>/dev/null
printf '%-48s %12s %12s\n' formula parse all
for dump in $(ls "$out"/cg.* | awk -F. '{ print $NF, $0 }' | sort -n | cut -d" " -f2); do
  desc=$(sed -n 's/^desc: Trigger: Client Request: //p' "$dump")
  total=$(sed -n 's/^totals: //p' "$dump")
  echo "$desc $total"
done | awk -v n="$iterations" '
  { name = $1; stage = $2; per[name, stage] = int($3 / n); if (!(name in seen)) { seen[name] = 1; order[++count] = name } }
  END { for (i = 1; i <= count; ++i) printf "%-48s %12d %12d\n", order[i], per[order[i], "parse"], per[order[i], "all"] }'
