#!/usr/bin/env bash
# Instructions per run of each corpus formula, parse alone and through parse + layout + display
# list, counted by callgrind (repeatable on a loaded machine, unlike timings), then the mean per
# formula of each corpus that the filter kept.
#   bench/count_instructions.sh BUILD_DIR [ITERATIONS] [NAME_FILTER]
# BUILD_DIR is a tree configured with -DQUILLORA_BUILD_BENCH=ON (make bench builds build/bench),
# or any folder holding a bench/count_instructions kept from an earlier build, to compare with.
# NAME_FILTER keeps the formulas whose label holds it: "everyday/" and "long/" pick the corpora
# of notes, whose labels begin with the corpus name; the family corpus's labels have no prefix.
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
printf '%-56s %12s %12s\n' formula parse all
for dump in $(ls "$out"/cg.* | awk -F. '{ print $NF, $0 }' | sort -n | cut -d" " -f2); do
  desc=$(sed -n 's/^desc: Trigger: Client Request: //p' "$dump")
  total=$(sed -n 's/^totals: //p' "$dump")
  echo "$desc $total"
done | awk -v n="$iterations" '
  function corpus_of(name) { return split(name, fields, "/") > 2 ? fields[1] : "families" }
  { name = $1; stage = $2; per[name, stage] = int($3 / n); if (!(name in seen)) { seen[name] = 1; order[++count] = name } }
  END {
    for (i = 1; i <= count; ++i) {
      name = order[i]; c = corpus_of(name)
      printf "%-56s %12d %12d\n", name, per[name, "parse"], per[name, "all"]
      if (!(c in formulas)) corpora[++corpus_count] = c
      formulas[c]++; parse[c] += per[name, "parse"]; all[c] += per[name, "all"]
    }
    for (i = 1; i <= corpus_count; ++i) {
      c = corpora[i]
      printf "%-56s %12d %12d\n", "mean of " c " (" formulas[c] " formulas)", parse[c] / formulas[c], all[c] / formulas[c]
    }
  }'
