#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running need (the CJK fallback font
# included: the text tests shape Chinese and Japanese), and nothing when all are there.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config make python3
  qt6-base-dev qt6-svg-dev libgl-dev libfreetype-dev
  libpcre2-dev libutf8proc-dev libfmt-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth fonts-noto-cjk
  libclang-rt-14-dev binutils clang-format-14
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed'; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
