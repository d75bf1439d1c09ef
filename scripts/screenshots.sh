#!/usr/bin/env bash
# Writes docs/screenshots/<scene>-<quality>.png: every scene at Low, Medium and High, drawn at
# 1280x720 by the software renderer under Xvfb and stored at half size (no ads, no consent dialog).
#   bash scripts/screenshots.sh [build/app/fireline]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="${1:-$root/build/app/fireline}"
out="$root/docs/screenshots"
mkdir -p "$out"
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy
shots=(
  "menu|--scene Menu"
  "testrange|--scene TestRange"
  "shipment|--level Campaign/Shipment/1"
  "desert|--level Campaign/Desert/1"
  "snow|--level Campaign/Snow/1"
  "zombies|--level Zombie/1"
  "zombieyard|--scene ZombieYard"
  "showcase|--scene Showcase"
)
qualities=(low medium high)
for shot in "${shots[@]}"; do
  name="${shot%%|*}"
  read -r -a args <<<"${shot#*|}"
  for q in 0 1 2; do
    file="$out/$name-${qualities[$q]}.png"
    xvfb-run -a -s '-screen 0 1280x720x24' "$bin" "${args[@]}" --prefs :memory: --ads consent=notrequired,fill=0 --quality "$q" --frames 150 \
      --screenshot "$file" --screenshot-shrink 2 >/dev/null 2>&1 || echo "screenshots: $name at ${qualities[$q]} failed" >&2
    echo "$file"
  done
done
