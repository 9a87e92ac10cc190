#!/usr/bin/env bash
# Runs the suite's main job. Until the editor exists that is the player: this
# builds the native player, the engine and the staged viewer folder, and plays
# the sample script data/samples/hello.pq from its own folder, as the editor
# starts a run. The engine compiles no statements yet, so the sample holds
# comments only: it runs to its end at once, the player prints the engine's
# start-up line and ends with exit code 0. Installs what is missing first
# (Debian 12, as root).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/install-packages.sh

install_missing_packages cmake g++ zlib1g-dev

# A build folder of its own, without tests or sanitizers, so the test
# command's builds keep their settings.
echo "== building the player"
cmake --preset native -B build/run -DCMAKE_BUILD_TYPE=Release -DORBELIN_TESTS=OFF -DORBELIN_SANITIZE=OFF >/dev/null
cmake --build build/run -j "$(nproc)" --target stage_viewer >/dev/null

player=$PWD/build/run/stage/viewer/system/orbelin
echo "== orbelin -e hello.pq"
cd data/samples
status=0
"$player" -e hello.pq || status=$?
echo "== the player ended with exit code $status (0: the script ran to its end; orbelin --help lists the codes)"
exit $status
