#!/usr/bin/env bash
# Runs the suite's main job: the editor, OrbelinEditor.exe, under wine64 with
# the sample script data/samples/hello.pq open. It builds the Windows
# programs it needs and the staged installation (build/run-windows/stage/),
# and runs them in a wine prefix of that build folder, never the user's.
# With a display the editor opens on it and the command ends when the editor
# is closed; without one (no DISPLAY) the editor starts under Xvfb, and once
# its main window is ready a screenshot of it is written and its path
# printed, and the editor is closed again.
#
#   bash scripts/run.sh            the editor
#   bash scripts/run.sh --player   the sample in the native player instead
#
# Installs what is missing first (Debian 12, as root).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/install-packages.sh

run_player() {
    install_missing_packages cmake ninja-build g++ zlib1g-dev
    # A build folder of its own, without tests or sanitizers, so the test
    # command's builds keep their settings.
    echo "== building the player"
    cmake --preset native -B build/run -DCMAKE_BUILD_TYPE=Release -DORBELIN_TESTS=OFF -DORBELIN_SANITIZE=OFF \
        -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ >/dev/null
    cmake --build build/run -j "$(nproc)" --target stage_viewer >/dev/null
    local player=$PWD/build/run/stage/viewer/system/orbelin
    echo "== orbelin -e hello.pq"
    cd data/samples
    local status=0
    "$player" -e hello.pq || status=$?
    echo "== the player ended with exit code $status (0: the script ran to its end; orbelin --help lists the codes)"
    exit $status
}

case ${1:-} in
    --player) run_player ;;
    "") ;;
    *) echo "usage: bash scripts/run.sh [--player]" >&2; exit 2 ;;
esac

install_missing_packages cmake ninja-build mingw-w64 libz-mingw-w64-dev wine64 xvfb xauth

build=$PWD/build/run-windows
echo "== building the editor"
cmake --preset windows -B "$build" -DORBELIN_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target stage_editor editor_snapshot >/dev/null

stage=$build/stage
editor="Z:${stage//\//\\}\\editor\\OrbelinEditor.exe"
sample="Z:${stage//\//\\}\\editor\\BasicSamples\\hello.pq"

# Debian's wine64 package alone puts wineserver beside wine64, off the path.
wine=/usr/lib/wine/wine64
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
export WINEPREFIX=$build/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
xvfb_pid=
cleanup() {
    "$wineserver" -k 2>/dev/null || true
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

headless=false
if [[ -z ${DISPLAY:-} ]]; then
    headless=true
    display=99
    while [[ -e /tmp/.X${display}-lock ]]; do display=$((display + 1)); done
    Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$display"
fi

mkdir -p "$WINEPREFIX"
"$wineserver" -p
"$wine" wineboot -i >/dev/null 2>&1
# The installation this prefix knows: the staged editor and viewer folders.
"$wine" reg add 'HKCU\Software\Orbelin\Orbelin Editor' /v InstallPath /d "Z:${stage//\//\\}\\editor\\" /f >/dev/null
"$wine" reg add 'HKCU\Software\Orbelin\Orbelin Viewer' /v InstallPath /d "Z:${stage//\//\\}\\viewer\\" /f >/dev/null

if $headless; then
    # Without a window manager wine waits about 2 s whenever a managed
    # top-level window is hidden; nobody moves windows here.
    "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    mkdir -p "$build/screenshots"
    shot=$build/screenshots/editor.png
    rm -f "$shot"
    echo "== OrbelinEditor.exe hello.pq (no display: under Xvfb)"
    "$wine" "$build/bin/editor_snapshot.exe" "$editor" "Z:${shot//\//\\}" "$sample" | grep -v '^    - ' || true
    [[ -s $shot ]] || { echo "== no screenshot was written" >&2; exit 1; }
    echo "== the editor's main window: $shot"
else
    echo "== OrbelinEditor.exe hello.pq on $DISPLAY (the command ends when the editor is closed)"
    "$wine" "${stage}/editor/OrbelinEditor.exe" "$sample" >/dev/null
fi
