#!/usr/bin/env bash
# One idempotent set-up step shared by ./run and ./test: installs every Debian
# package the build, the tests and the benchmarks need, and fetches the panel
# fonts (not kept in the repository) into resources/fonts.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache clang libclang-rt-14-dev
  juce-modules-source juce-tools
  libfreetype-dev libfontconfig1-dev libasound2-dev libx11-dev libxrandr-dev libxinerama-dev
  libxcursor-dev libxcomposite-dev libxext-dev libgl-dev libcurl4-openssl-dev
  libflac-dev libvorbis-dev libogg-dev zlib1g-dev libpng-dev libjpeg-dev libssl-dev openssl
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils python3 python3-cryptography unzip zip fonts-dejavu-core dpkg-dev file
  lintian man-db
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}"
fi
if ! command -v npm >/dev/null 2>&1; then
  apt-get install -y -qq npm
fi

# Barlow Condensed (SIL Open Font License) for the panels.
FONTS="$ROOT/resources/fonts"
if [[ ! -f "$FONTS/BarlowCondensed-Medium.ttf" || ! -f "$FONTS/BarlowCondensed-SemiBold.ttf" ]]; then
  tmp="$(mktemp -d)"
  trap 'rm -rf "$tmp"' EXIT
  (cd "$tmp" && npm pack --silent @expo-google-fonts/barlow-condensed@0.4.1 >/dev/null)
  tar -xzf "$tmp"/*.tgz -C "$tmp"
  mkdir -p "$FONTS"
  cp "$tmp/package/500Medium/BarlowCondensed_500Medium.ttf" "$FONTS/BarlowCondensed-Medium.ttf"
  cp "$tmp/package/600SemiBold/BarlowCondensed_600SemiBold.ttf" "$FONTS/BarlowCondensed-SemiBold.ttf"
  cp "$tmp/package/LICENSE_FONT" "$FONTS/OFL.txt"
fi
