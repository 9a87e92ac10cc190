#!/usr/bin/env bash
# Checks that no folder of engine/ includes a folder above it. From the top:
#   7  classes, viewer   the built-in script classes and the viewer's features,
#                        which the host reaches only through its seam headers
#   6  host              exports and the life cycle
#   5  loading           script and production loading, starts, runs and error
#                        reports; reaches the life cycle only through
#                        life_cycle.h, which the host answers
#   4  compiler          reaches the host only through what compiler.h says it needs
#   3  interp
#   2  registry          classes, plug-ins and the raising of script errors
#   1  core
#   0  support, abi
# A folder may include its own layer and those below. Tests, test support,
# fuzzers and benchmarks set up the whole engine and may include any layer.
# Usage: check-engine-layers.sh [engine folder]; exits 1 naming every breach.
set -euo pipefail
engine=${1:-"$(dirname "$0")/../engine"}

declare -A rank=([abi]=0 [support]=0 [core]=1 [registry]=2 [interp]=3 [compiler]=4 [loading]=5 [host]=6
                 [classes]=7 [viewer]=7)

breaches=0
for folder in "${!rank[@]}"; do
    [[ -d $engine/$folder ]] || continue
    while IFS= read -r -d '' file; do
        name=${file##*/}
        case $name in
            *_test.cpp | *_test.c | *test_support.h | fuzz_* | *_bench.cpp) continue ;;
        esac
        [[ $file == */test_plugins/* ]] && continue
        while IFS=: read -r line target; do
            if [[ -z ${rank[$target]+set} ]]; then
                echo "$file:$line: includes engine/$target/, a folder of no layer"
                breaches=$((breaches + 1))
            elif ((rank[$target] > rank[$folder])); then
                echo "$file:$line: $folder (layer ${rank[$folder]}) includes $target (layer ${rank[$target]})"
                breaches=$((breaches + 1))
            fi
        done < <(grep -n -o -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"engine/[a-z_]+/' "$file" |
                 sed -E 's|^([0-9]+):.*"engine/([a-z_]+)/$|\1:\2|')
    done < <(find "$engine/$folder" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' \) -print0)
done

for folder in "$engine"/*/; do
    folder=$(basename "$folder")
    if [[ -z ${rank[$folder]+set} ]]; then
        echo "engine/$folder/ has no layer: give it one in $0"
        breaches=$((breaches + 1))
    fi
done

if ((breaches > 0)); then
    echo "$breaches include(s) against the engine's layering"
    exit 1
fi
echo "engine layering holds"
