#!/usr/bin/env bash
# Regenerates the table of colour names (morva-types/src/color_names_data.hpp) from the 148
# named colours of CSS Color Module Level 4, as the color-name package publishes them:
#   extract.mjs  the names with their components
#
#   tools/css-colors/generate.sh
#
# The package is installed once into a temporary folder, never into the repository; only data
# leaves it.
set -euo pipefail

# The version is pinned so that a regeneration reproduces the checked-in table.
COLOR_NAME_VERSION=2.1.1

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

(
    cd "$work"
    printf '{"private": true}\n' > package.json
    npm install --ignore-scripts --no-audit --no-fund --loglevel=error \
        "color-name@${COLOR_NAME_VERSION}"
)

node "$repo/tools/css-colors/extract.mjs" "$work/node_modules" "$repo" "$COLOR_NAME_VERSION"
# Checked in as the tree's formatter lays it out.
clang-format-14 -i "$repo/morva-types/src/color_names_data.hpp"
