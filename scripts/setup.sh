#!/usr/bin/env bash
# Installs the Debian packages Fireline builds and runs with. Safe to run again: when everything is
# present it only checks and returns.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ninja-build lld
  libbullet-dev librecast-dev libsqlite3-dev libglm-dev
  libsdl2-dev libepoxy-dev libimgui-dev fonts-dejavu-core
  nlohmann-json3-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri libegl-mesa0 zlib1g-dev ccache
  python3-matplotlib
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
