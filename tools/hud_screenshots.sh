#!/usr/bin/env bash
# The pictures of the driving HUD in docs/controls.md: the test track's bus with the
# headlights and the left signal on and the lights group unfolded, from the chase
# camera at a laptop's 1280×720 and at a phone's 2340×1080 (touch only, density 2.75),
# and from the driver's seat at 1280×720 with every group folded, to show the
# windscreen and the mirrors clear. Run from the repository's root after a build:
#
#   tools/hud_screenshots.sh [BUSAO] [OUT_DIR]
#
# BUSAO defaults to build/test/app/busao, OUT_DIR to docs. Without a desktop each run
# has its own virtual display of its size. The runs step a fixed frame time, so the
# same build gives the same pictures.
set -euo pipefail

busao=${1:-build/test/app/busao}
out=${2:-docs}
[ -x "$busao" ] || { echo "tools/hud_screenshots.sh: no game at $busao: build it first (./run build)" >&2; exit 2; }
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}  # a sanitizer build: leaks of the display libraries are not ours

# The chase camera is the rig's first; two more steps of C reach the cab.
cat > "$work/painel.script" <<'S'
{"at": 0.1, "key_tap": "L"}
{"at": 0.2, "click": "DobraLuzes"}
{"at": 0.3, "click": "BotaoPiscaE"}
{"at": 0.4, "key_down": "W"}
{"at": 2.2, "quit": true}
S
cat > "$work/cabine.script" <<'S'
{"at": 0.1, "key_tap": "C"}
{"at": 0.15, "key_tap": "C"}
{"at": 0.4, "key_down": "W"}
{"at": 2.2, "quit": true}
S

run() {  # WIDTH HEIGHT SCRIPT PICTURE [OPTIONS...]
  local w=$1 h=$2 script=$3 picture=$4
  shift 4
  local display=()
  if [ -z "${DISPLAY:-}" ]; then display=(xvfb-run -a -s "-screen 0 ${w}x${h}x24"); fi
  "${display[@]}" "$busao" --scene test_track --width "$w" --height "$h" --data-dir "$work/dados" "$@" \
    --script "$work/$script" --screenshot "$out/$picture" --at 2
  echo "$out/$picture"
}
run 1280 720 painel.script hud_1280x720.png
run 2340 1080 painel.script hud_2340x1080.png --density 2.75 --touch-only
run 1280 720 cabine.script hud_cabine.png
