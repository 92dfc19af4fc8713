#!/usr/bin/env bash
# The pictures of docs/buses.md: each bus of the fleet on the test track, from the
# front camera (a front three-quarter view) and from the driver's seat, by day and
# by night with its lamps lit. Run from the repository's root after a build:
#
#   tools/screenshots.sh [BUSAO] [OUT_DIR]
#
# BUSAO defaults to build/test/app/busao, OUT_DIR to docs/buses. Without a desktop it
# runs under xvfb-run. The runs step a fixed frame time, so the same build gives the
# same pictures. SHOTS_GLES=1 renders them on the phone's OpenGL ES 3.0 context.
set -euo pipefail

busao=${1:-build/test/app/busao}
out=${2:-docs/buses}
width=${SHOTS_WIDTH:-960}
height=${SHOTS_HEIGHT:-540}
extra=()
[ "${SHOTS_GLES:-0}" = 1 ] && extra+=(--gles)
[ -x "$busao" ] || { echo "tools/screenshots.sh: no game at $busao: build it first (./run build)" >&2; exit 2; }
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}  # a sanitizer build: leaks of the display libraries are not ours
display=()
if [ -z "${DISPLAY:-}" ]; then display=(xvfb-run -a -s "-screen 0 ${width}x${height}x24"); fi

# The camera button steps through the bus's cameras in the rig's order: follow, orbit
# that follows, cab, passenger, orbit, front, roadside. For the night the sun is turned
# below the horizon and the day and night cycle given two seconds to darken the sky and
# the ambient light (the street lamps come on), and the headlights, the destination
# sign with the roof's marker lamps and the cabin lights are switched on.
for n in ${SHOTS_BUSES:-0 1 2 3 4 5}; do
  script="$work/bus_$n.script"
  {
    echo '{"at": 0.1, "key_tap": "C"}'
    echo '{"at": 0.15, "key_tap": "C"}'
    echo "{\"at\": 0.6, \"screenshot\": \"$out/bus_${n}_cabine_dia.png\"}"
    echo '{"at": 0.65, "key_tap": "C"}'
    echo '{"at": 0.7, "key_tap": "C"}'
    echo '{"at": 0.75, "key_tap": "C"}'
    # The front camera taken out to a front three-quarter view of the whole bus (the
    # test track places every bus at (62, -60) facing +z).
    echo '{"at": 0.8, "place": {"object": "CameraFrente", "position": [68, 2.6, -48], "rotation": [6, 207, 0]}}'
    echo "{\"at\": 1.0, \"screenshot\": \"$out/bus_${n}_frente_dia.png\"}"
    echo '{"at": 1.05, "place": {"object": "Sol", "rotation": [-40, -35, 0]}}'
    echo '{"at": 1.05, "key_tap": "L"}'
    echo '{"at": 1.1, "key_tap": "4"}'
    echo '{"at": 1.15, "key_tap": "O"}'
    echo "{\"at\": 3.0, \"screenshot\": \"$out/bus_${n}_frente_noite.png\"}"
    echo '{"at": 3.05, "key_tap": "C"}'
    echo '{"at": 3.1, "key_tap": "C"}'
    echo '{"at": 3.15, "key_tap": "C"}'
    echo '{"at": 3.2, "key_tap": "C"}'
    echo "{\"at\": 3.5, \"screenshot\": \"$out/bus_${n}_cabine_noite.png\"}"
    echo '{"at": 3.55, "quit": true}'
  } > "$script"
  echo "bus $n"
  "${display[@]}" "$busao" --scene test_track --bus "$n" --width "$width" --height "$height" --quality 2 \
    "${extra[@]}" --script "$script" --seconds 3.6
done
echo "pictures in $out"
