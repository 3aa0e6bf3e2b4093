#!/usr/bin/env bash
# Regenerates the math engine's tables and the KaTeX font files from the published katex
# package:
#   extract.js         the symbol table and glyph metrics of morva-font
#   extract_svg.js     the SVG path texts of the stretchy shapes in morva-layout
#   extract_macros.js  the built-in text macros of morva-parser
#   assets/fonts/      the .ttf fonts, copied unchanged
#
#   tools/katex-data/generate.sh
#
# The package is installed once into a temporary folder, never into the repository; only data
# leaves it.
set -euo pipefail

# The version is pinned: the tables' tests check totals that belong to this release, and
# common.js refuses any other.
KATEX_VERSION=0.16.47
# Strips the type annotations of the package's modules so that node can evaluate them.
SUCRASE_VERSION=3.35.1

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
tools="$repo/tools/katex-data"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

(
    cd "$work"
    printf '{"private": true}\n' > package.json
    npm install --ignore-scripts --no-audit --no-fund --loglevel=error \
        "katex@${KATEX_VERSION}" "sucrase@${SUCRASE_VERSION}"
)

node "$tools/extract.js" "$work/node_modules" "$repo"
node "$tools/extract_svg.js" "$work/node_modules" "$repo"
node "$tools/extract_macros.js" "$work/node_modules" "$repo"
# The tables are checked in as the tree's formatter lays them out.
(
    cd "$repo"
    clang-format-14 -i morva-font/src/symbols_data.cpp morva-font/src/metrics_data.cpp \
        morva-layout/src/katex_svg_data.cpp \
        morva-parser/src/macro_expander/builtin_text_macros_data.cpp
)

fonts="$work/node_modules/katex/dist/fonts"
mkdir -p "$repo/assets/fonts"
rm -f "$repo"/assets/fonts/KaTeX_*.ttf
cp "$fonts"/KaTeX_*.ttf "$repo/assets/fonts/"
echo "copied $(ls "$fonts"/KaTeX_*.ttf | wc -l) font files to assets/fonts/"
