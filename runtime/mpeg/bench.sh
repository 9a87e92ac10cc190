#!/usr/bin/env bash
# Prints the decoding speed of the Mpeg library beside Debian's ffmpeg on the
# same streams, both on one processor (installing ffmpeg when missing).
#   bash runtime/mpeg/bench.sh [--cpu N]
set -euo pipefail
cd "$(dirname "$0")/../.."
cpu=1
if [[ ${1:-} == --cpu ]]; then cpu=$2; fi
if ! command -v ffmpeg >/dev/null; then
    apt-get install -y -q ffmpeg >/dev/null
fi
cmake --preset bench >/dev/null
cmake --build --preset bench --target mpeg_bench -j "$(nproc)" >/dev/null
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
taskset -c "$cpu" build/bench/bin/mpeg_bench "$scratch"
