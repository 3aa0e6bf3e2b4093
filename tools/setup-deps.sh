#!/usr/bin/env bash
# Installs the Debian packages the build needs, and nothing when all are there.
#   tools/setup-deps.sh         packages to build and test
#   tools/setup-deps.sh run     also the fonts the application uses at run time
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config make
  qt6-base-dev qt6-svg-dev libgl-dev
  libpcre2-dev libutf8proc-dev nlohmann-json3-dev libfmt-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
  libclang-rt-14-dev binutils
)
if [[ "${1:-}" == "run" ]]; then
  packages+=(fonts-noto-cjk)
fi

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
