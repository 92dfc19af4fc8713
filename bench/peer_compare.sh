#!/usr/bin/env bash
# bench/peer_compare.sh [BUILD_DIR] [ROUNDS]
#
# Runs our workloads (BUILD_DIR/bench/peer_workloads) and the peer engine's
# (/work/shared/peers/godot, or PEER_DIR) in alternation, ROUNDS times each (default 5),
# and prints the median of each and the ratio peer / ours: how many times faster we are.
# The machines are shared and absolute times drift, so only alternating runs compare.
#
# ONLY=REGEX (an extended grep pattern) runs just the workloads whose names match it,
# e.g. ONLY='walking|culling|shift' bench/peer_compare.sh build/release 5.
#
# The peer needs `godot3-server` (Debian package godot3-server). Without it our half
# still runs and prints its figures; the peer half fails with a message and the script
# exits with status 3.
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
rounds=${2:-5}
ours="$build/bench/peer_workloads"
peer_src=${PEER_DIR:-/work/shared/peers/godot}
peer_bin=${PEER_BIN:-godot3-server}

if [ ! -x "$ours" ]; then
  echo "peer_compare: $ours is not built (cmake --build $build --target peer_workloads)" >&2
  exit 2
fi

peer_ok=1
peer_why=""
if ! command -v "$peer_bin" > /dev/null; then
  peer_ok=0
  peer_why="the peer engine ($peer_bin) is not installed: apt-get install godot3-server"
elif [ ! -f "$peer_src/bench.gd" ]; then
  peer_ok=0
  peer_why="the peer's workloads are not at $peer_src (set PEER_DIR)"
fi
peer_dir=""
if [ $peer_ok = 1 ]; then
  # The peer's scene generator writes beside itself: run from a copy.
  peer_dir=$(mktemp -d /tmp/busao-peer.XXXXXX)
  trap 'rm -rf "$peer_dir"' EXIT
  cp -r "$peer_src"/. "$peer_dir"/
  chmod -R u+w "$peer_dir"
  if ! timeout 60 "$peer_bin" --path "$peer_dir" -s bench.gd --mode=walk --n=10 --frames=2 2>&1 | grep -q '^RESULT'; then
    peer_ok=0
    peer_why="the peer engine ($peer_bin) does not run here"
  fi
fi
if [ $peer_ok = 0 ]; then
  echo "peer_compare: $peer_why; only our figures follow" >&2
fi

# The number after KEY= on a RESULT line.
result() { grep '^RESULT' | sed -n "s/.*[ ]$1=\([0-9.]*\).*/\1/p" | tail -1; }
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print ""; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# name | our arguments | our key | peer command (after the binary) | peer key | unit
workloads=(
  "walking figures 10k|--mode=walk --n=10000 --frames=500|us_per_frame_total|-s bench.gd --mode=walk --n=10000 --frames=500|us_per_frame_total|us/frame"
  "walking figures 100k|--mode=walk --n=100000 --frames=50|us_per_frame_total|-s bench.gd --mode=walk --n=100000 --frames=50|us_per_frame_total|us/frame"
  "distance culling 100k|--mode=cull --n=100000 --frames=50|us_per_frame_work|-s bench.gd --mode=cull --n=100000 --frames=50|us_per_frame_work|us/frame"
  "origin shift 100k roots|--mode=shift --n=100000 --frames=20|us_per_shift|-s bench.gd --mode=shift --n=100000 --frames=20|us_per_shift|us/shift"
  "load 50k objects|--mode=load --n=50000 --frames=3|load_ms|-s load_bench.gd --reps=3|total_to_tree_ms|ms"
)
for m in 0 1 2 3 4 5; do
  workloads+=("frame of mapa_$m, bus driving|--mode=map --map=$m --frames=200|us_per_frame_total|||us/frame")
done

if [ $peer_ok = 1 ]; then
  (cd "$peer_dir" && python3 make_big_tscn.py 50000) || { echo "peer_compare: the peer's scene generator failed" >&2; peer_ok=0; }
fi

# The machine is shared: say how loaded it was, since both sides slow down with it.
load_now() { cut -d' ' -f1-3 /proc/loadavg 2>/dev/null; }
echo "load average at start: $(load_now) ($(nproc) processors)"
printf '%-32s %14s %14s %9s\n' "workload" "ours" "peer" "peer/ours"
status=0
for w in "${workloads[@]}"; do
  IFS='|' read -r name our_args our_key peer_args peer_key unit <<< "$w"
  if [ -n "${ONLY:-}" ] && ! grep -qE -- "$ONLY" <<< "$name"; then continue; fi
  ours_v=()
  peer_v=()
  for ((r = 0; r < rounds; r++)); do
    # shellcheck disable=SC2086
    v=$("$ours" $our_args 2>/dev/null | result "$our_key")
    [ -n "$v" ] && ours_v+=("$v")
    if [ $peer_ok = 1 ] && [ -n "$peer_args" ]; then
      # shellcheck disable=SC2086
      v=$(cd "$peer_dir" && timeout 600 "$peer_bin" --path . $peer_args 2>/dev/null | result "$peer_key")
      [ -n "$v" ] && peer_v+=("$v")
    fi
    # A map frame has no counterpart in the peer: one round of ours is enough.
    [ -z "$peer_args" ] && break
  done
  o=$(printf '%s\n' "${ours_v[@]}" | median)
  p=$(printf '%s\n' "${peer_v[@]}" | median)
  if [ -z "$o" ]; then
    printf '%-32s %14s\n' "$name" "failed"
    status=1
    continue
  fi
  if [ -z "$peer_args" ]; then
    printf '%-32s %14s %14s %9s\n' "$name" "$o $unit" "-" "(no peer)"
  elif [ -z "$p" ]; then
    printf '%-32s %14s %14s %9s\n' "$name" "$o $unit" "unavailable" "-"
  else
    printf '%-32s %14s %14s %8.1fx\n' "$name" "$o $unit" "$p $unit" "$(awk -v a="$p" -v b="$o" 'BEGIN { print a / b }')"
  fi
done
echo "load average at end: $(load_now)"
if [ $peer_ok = 0 ]; then
  echo "peer_compare: no ratios: $peer_why" >&2
  [ $status = 0 ] && status=3
fi
exit $status
