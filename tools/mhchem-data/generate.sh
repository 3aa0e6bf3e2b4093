#!/usr/bin/env bash
# Regenerates the tables that drive the chemistry engine (\ce and \pu) from the mhchem 3.3.0
# data shipped in the published katex package (contrib/mhchem):
#   extract.js  morva-parser/src/mhchem/machine_tables_data.cpp
#
#   tools/mhchem-data/generate.sh
#
# The package is installed once into a temporary folder, never into the repository; only data
# leaves it.
set -euo pipefail

# The same pinned release as tools/katex-data: the tables' test checks their counts, which
# belong to this release.
KATEX_VERSION=0.16.47
SUCRASE_VERSION=3.35.1

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

(
    cd "$work"
    printf '{"private": true}\n' > package.json
    npm install --ignore-scripts --no-audit --no-fund --loglevel=error \
        "katex@${KATEX_VERSION}" "sucrase@${SUCRASE_VERSION}"
)

node "$repo/tools/mhchem-data/extract.js" "$work/node_modules" "$repo"
# The tables are checked in as the tree's formatter lays them out.
clang-format-14 -i "$repo/morva-parser/src/mhchem/machine_tables_data.cpp"
