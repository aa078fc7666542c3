#!/usr/bin/env bash
# Installs what building and testing LARKSAV needs, from Debian's packages.
# As root it runs apt-get; otherwise it names the missing packages and stops.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libasound2-dev libx11-dev libxext-dev libxrandr-dev libxcomposite-dev libxtst-dev libfreetype-dev libfontconfig-dev libpng-dev
  fonts-dejavu-core fonts-liberation
  libgtest-dev libgmock-dev libbenchmark-dev libstb-dev
  xvfb xdotool x11-utils x11-xserver-utils imagemagick sox libxdamage-dev openbox xscreensaver python3-xlib
  clang libclang-rt-14-dev clang-format ccache
  groff-base libxml2-utils desktop-file-utils
  g++-mingw-w64-x86-64-win32 binutils-mingw-w64-x86-64 libz-mingw-w64-dev
  wine wine64 fonts-wine libxrender1 libxinerama1 libxcursor1 libxi6 libxcomposite1 libxfixes3
)

# One query for all of them: this runs before every build, so it must be quick.
# dpkg-query exits 1 when it has never heard of a package (any fresh machine): that is an answer.
installed=" $({ dpkg-query -W -f='${Package}=${Status}\n' "${packages[@]}" 2>/dev/null || true; } |
  sed -n 's/=install ok installed$//p' | tr '\n' ' ') "
missing=()
for p in "${packages[@]}"; do
  [[ $installed == *" $p "* ]] || missing+=("$p")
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
