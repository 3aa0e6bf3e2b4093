#!/usr/bin/env bash
# Rebuilds the embedded fonts, icons and logos under assets/ from their published sources
# (Debian and npm packages) and from our own artwork in tools/assets/art/.
#   tools/assets/build.sh
# Needs network access to the npm registry and Debian's archive; the outputs are committed,
# so an ordinary build never runs this.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"

packages=(fonts-jetbrains-mono librsvg2-bin)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
if [[ ${#missing[@]} -gt 0 ]]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
(cd "$work" && npm pack --silent source-serif@4.5.1 lucide-static@1.87.0 \
   @expo-google-fonts/bebas-neue@0.4.1 >/dev/null)
for tgz in "$work"/*.tgz; do
  name="$(basename "$tgz" .tgz)"
  mkdir -p "$work/$name" && tar xzf "$tgz" -C "$work/$name"
done

py=/usr/bin/python3
"$py" "$here/build_fonts.py" \
  --source-serif "$work/source-serif-4.5.1/package" \
  --bebas "$work/expo-google-fonts-bebas-neue-0.4.1/package" \
  --jetbrains /usr/share/fonts/truetype/jetbrains-mono \
  --out "$root/assets/fonts"
"$py" "$here/build_icons.py" --lucide "$work/lucide-static-1.87.0/package/icons" \
  --out "$root/assets/icons"
"$py" "$here/build_logos.py" --art "$here/art" --out "$root/assets/img"
