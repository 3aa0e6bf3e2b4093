#!/usr/bin/env bash
# Regenerates morva-layout/src/katex_svg_data.cpp, the SVG path texts of the stretchy shapes,
# from the published katex package.
#
#   tools/katex-svg/generate.sh
#
# The package is installed into a temporary folder, never into the repository; only the path
# texts leave it.
set -euo pipefail

# Pinned to the release whose metrics and symbols the engine's other tables hold.
KATEX_VERSION=0.16.47
# Strips the type annotations of the geometry module so that node can evaluate it.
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

node "$repo/tools/katex-svg/extract.js" "$work/node_modules" "$repo"
