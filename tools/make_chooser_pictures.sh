#!/usr/bin/env bash
# Renders the six pictures of the player chooser and the loading screen
# (assets/textures/escolha/onibus_N.png) from the buses' own models: a studio scene per
# bus written by busao_make_front_end, shot by the game's window runner.
#
#   tools/make_chooser_pictures.sh BUILD_DIR     (e.g. build/test; needs a display or xvfb-run)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/test}
studio=$(mktemp -d)
trap 'rm -rf "$studio"' EXIT
"$build/tools/busao_make_front_end" assets --portraits "$studio"
mkdir -p assets/textures/escolha
runner=()
[ -z "${DISPLAY:-}" ] && runner=(xvfb-run -a -s "-screen 0 1280x720x24")
for i in 0 1 2 3 4 5; do
  "${runner[@]}" "$build/app/busao" --scene "$studio/retrato_$i.json" --width 640 --height 600 --quality 2 \
    --data-dir "$studio/dados" --screenshot "assets/textures/escolha/onibus_$i.png" --frames 4
done
