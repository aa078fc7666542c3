#!/usr/bin/env bash
# Installs what building and testing LARKSAV needs, from Debian's packages.
# As root it runs apt-get; otherwise it names the missing packages and stops.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libasound2-dev libx11-dev libxext-dev libxrandr-dev libfreetype-dev libfontconfig-dev libpng-dev
  fonts-dejavu-core fonts-liberation
  libgtest-dev libgmock-dev libbenchmark-dev libstb-dev
  xvfb xdotool x11-utils imagemagick sox libxdamage-dev openbox
  clang libclang-rt-14-dev clang-format ccache
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "larksav: these Debian packages are missing: ${missing[*]}" >&2
  echo "larksav: install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
