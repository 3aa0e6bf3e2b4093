#!/usr/bin/env bash
# Regenerates the math engine's symbol and glyph-metric tables and the KaTeX font files from
# the published katex package.
#
#   tools/katex-data/generate.sh
#
# The package is installed into a temporary folder, never into the repository. Only data
# leaves it: the symbol definitions and font metrics become C++ tables written by
# extract.js, and the .ttf fonts are copied to assets/fonts/.
set -euo pipefail

# The version is pinned: the tables' tests check totals that belong to this release.
KATEX_VERSION=0.16.47
# Strips the type annotations of the symbol module so that node can evaluate it.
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

node "$repo/tools/katex-data/extract.js" "$work/node_modules" "$repo"

fonts="$work/node_modules/katex/dist/fonts"
mkdir -p "$repo/assets/fonts"
rm -f "$repo"/assets/fonts/KaTeX_*.ttf
cp "$fonts"/KaTeX_*.ttf "$repo/assets/fonts/"
echo "copied $(ls "$fonts"/KaTeX_*.ttf | wc -l) font files to assets/fonts/"
