#!/usr/bin/env bash
# Builds everything and runs every test: the native build (AddressSanitizer and
# UBSan), the Windows cross build under wine64, and a short smoke run of each
# libFuzzer target. Installs what is missing first (Debian 12, as root).
# Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/install-packages.sh

jobs=$(nproc)
packages=(cmake ninja-build g++ clang libclang-rt-14-dev googletest libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev
          mingw-w64 libz-mingw-w64-dev wine64 xvfb xauth openssl osslsigncode mpeg2dec)
install_missing_packages "${packages[@]}"

# Each stage says when it starts, so a slow run shows where its time went.
stage() { echo "== $1 (at $((SECONDS / 60))m$((SECONDS % 60))s)"; }

stage "native build"
cmake --preset native -DORBELIN_WERROR=ON >/dev/null
cmake --build --preset native -j "$jobs"

stage "windows build"
cmake --preset windows -DORBELIN_WERROR=ON >/dev/null
cmake --build --preset windows -j "$jobs"

stage "fuzz build"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"

# One X server and one persistent wineserver in a throwaway prefix serve the
# whole Windows run; both are stopped however the script ends.
wine_prefix=$(mktemp -d /tmp/orbelin-wine.XXXXXX)
# Debian's wine64 package alone puts wineserver beside wine64, off the path.
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
xvfb_pid=
cleanup() {
    WINEPREFIX=$wine_prefix "$wineserver" -k 2>/dev/null || true
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$wine_prefix"
}
trap cleanup EXIT

display=99
while [[ -e /tmp/.X${display}-lock ]]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=":$display"
export WINEPREFIX=$wine_prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
"$wineserver" -p  # persistent from the start: each test process then starts in a blink
/usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1
# Without a window manager wine waits about 2 s whenever a managed top-level
# window is hidden or destroyed; unmanaged windows go at once.
/usr/lib/wine/wine64 reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1

# The native tests and the conformance runs of the native player run under
# AddressSanitizer (leaks included) and UBSan, as do the fuzz smoke runs. A
# sanitizer's finding ends the process with an exit code of its own: with
# the default of 1 a leak or an error found at exit would pass for a script
# error, which many conformance cases expect.
sanitizer_exit=223
export ASAN_OPTIONS="detect_leaks=1:exitcode=$sanitizer_exit:strict_init_order=1:check_initialization_order=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:exitcode=$sanitizer_exit"

status=0
stage "native tests"
ctest --preset native -j "$jobs" || status=1
stage "windows tests (wine64)"
# A process started by wine in a freshly booted prefix now and then dies before
# main() with no output; such a start is retried once, a real failure fails
# both times.
ctest --preset windows -j "$jobs" --repeat until-pass:2 || status=1
stage "fuzz smoke runs"
ctest --test-dir build/fuzz -j "$jobs" --output-on-failure || status=1
stage "done"
exit $status
