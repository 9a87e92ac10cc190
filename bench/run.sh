#!/usr/bin/env bash
# The engine's benchmarks side by side with Lua 5.4.
#
# Builds the bench preset (optimised, no sanitizers) with its staged native
# player, then runs each benchmark as a script through the player and as the
# equivalent Lua program through lua5.4, with hyperfine (warm-up runs, then
# timed runs), and prints a table of median times, the ratio engine/Lua and
# the peak resident memory of one run of each (/usr/bin/time). Every program
# prints one fixed line after checking its result; a missing line fails the
# command, so a wrong result cannot pass as a fast one.
#
# Both sides of a row run on one processor (the last one, or --cpu N): on a
# shared machine processors can differ in speed by half, and a ratio of
# medians taken on different ones says nothing.
#
#   bash bench/run.sh [--runs N] [--cpu N] [name...]    (names: the rows below)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
runs=10
cpu=$(taskset -pc $$ | sed "s/.*: //; s/.*[,-]//")  # the last one this shell may use
selected=()
while [[ $# -gt 0 ]]; do
    case $1 in
        --runs) runs=$2; shift 2 ;;
        --cpu) cpu=$2; shift 2 ;;
        *) selected+=("$1"); shift ;;
    esac
done

# ---- Tools ----------------------------------------------------------------
missing=()
command -v lua5.4 >/dev/null || missing+=(lua5.4)
command -v hyperfine >/dev/null || missing+=(hyperfine)
[[ -x /usr/bin/time ]] || missing+=(time)
command -v cmake >/dev/null || missing+=(cmake)
command -v g++ >/dev/null || missing+=(g++)
[[ -e /usr/include/benchmark/benchmark.h ]] || missing+=(libbenchmark-dev)
if [[ ${#missing[@]} -gt 0 ]]; then
    sudo=""
    [[ $(id -u) -ne 0 ]] && sudo=sudo
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
fi

# ---- Build ----------------------------------------------------------------
cd "$root"
cmake --preset bench >/dev/null
cmake --build --preset bench -j4 --target orbelin stage_viewer compile_driver >/dev/null
system="$root/build/bench/stage/viewer/system"
player="$system/orbelin"
driver="$system/compile_driver"
work="$root/build/bench/bench_work"
mkdir -p "$work"
scripts="$root/bench/scripts"

# The compile benchmark's sources. A script compiled for a run must fit the
# engine's ten code buffers, which hold about 9,900 lines of these
# statements, so the full compile takes a 12,000-line script whose functions
# each follow a blank line and 29 comment lines (about 9,300 statements;
# 2,700 lines are comments or blank).
lua5.4 "$root/bench/generate_compile_source.lua" "$work/compile_20000.pq" "$work/compile_20000.lua" 20000
lua5.4 "$root/bench/generate_compile_source.lua" "$work/compile_12000.pq" "$work/compile_12000.lua" 12000 30
: >"$work/empty.pq"
: >"$work/empty.lua"

# name | engine command | expected engine line | Lua command | expected Lua line
rows=(
    "startup|$player -q -e $work/empty.pq||lua5.4 $work/empty.lua|"
    "empty_loop|$player -q -e $scripts/empty_loop.pq|empty_loop ok|lua5.4 $scripts/empty_loop.lua|empty_loop ok"
    "lcg|$player -q -e $scripts/lcg.pq|lcg ok|lua5.4 $scripts/lcg.lua|lcg ok"
    "float_sin|$player -q -e $scripts/float_sin.pq|float_sin ok|lua5.4 $scripts/float_sin.lua|float_sin ok"
    "array_sum|$player -q -e $scripts/array_sum.pq|array_sum ok|lua5.4 $scripts/array_sum.lua|array_sum ok"
    "string_build|$player -q -e $scripts/string_build.pq|string_build ok|lua5.4 $scripts/string_build.lua|string_build ok"
    "fib|$player -q -e $scripts/fib.pq|fib ok|lua5.4 $scripts/fib.lua|fib ok"
    "switch_loop|$player -q -e $scripts/switch_loop.pq|switch_loop ok|lua5.4 $scripts/switch_loop.lua|switch_loop ok"
    "local_array|$player -q -e $scripts/local_array.pq|local_array ok|lua5.4 $scripts/local_array.lua|local_array ok"
    "compile_info_20000|$driver info $work/compile_20000.pq|information compile: 197 functions declared|luac5.4 -p $work/compile_20000.lua|"
    "compile_full_12000|$driver full $work/compile_12000.pq|full compile: ready to run|luac5.4 -p $work/compile_12000.lua|"
)

# Runs the command once; fails unless the last line of its output is the
# expected one (the engine ends its lines with CR LF, as on Windows).
check() {
    local name=$1 command=$2 want=$3 got
    if ! got=$($command 2>&1 | tr -d '\r' | tail -n 1; exit "${PIPESTATUS[0]}"); then
        echo "$name: \"$command\" failed: $got" >&2
        return 1
    fi
    if [[ "$got" != "$want" ]]; then
        echo "$name: \"$command\" printed \"$got\", not \"$want\"" >&2
        return 1
    fi
}

# Peak resident set size of one run, in KB.
peak_kb() {
    /usr/bin/time -f "%M" -o "$work/time.txt" $1 >/dev/null 2>&1
    cat "$work/time.txt"
}

table="$work/table.txt"
printf "%-20s %12s %12s %8s %14s %14s\n" benchmark "engine ms" "lua ms" ratio "engine KB" "lua KB" >"$table"
failed=0
for row in "${rows[@]}"; do
    IFS='|' read -r name engine engineWant lua luaWant <<<"$row"
    if [[ ${#selected[@]} -gt 0 && ! " ${selected[*]} " =~ " $name " ]]; then continue; fi
    if ! check "$name" "$engine" "$engineWant" || ! check "$name" "$lua" "$luaWant"; then
        failed=1
        continue
    fi
    taskset -c "$cpu" hyperfine --style none --shell=none --warmup 2 --runs "$runs" --export-csv "$work/$name.csv" \
        -n engine "$engine" -n lua "$lua" >/dev/null
    # command,mean,stddev,median,user,system,min,max (seconds)
    engineMedian=$(awk -F, '$1=="engine"{print $4*1000}' "$work/$name.csv")
    luaMedian=$(awk -F, '$1=="lua"{print $4*1000}' "$work/$name.csv")
    ratio=$(awk -v e="$engineMedian" -v l="$luaMedian" 'BEGIN{printf "%.2f", e/l}')
    printf "%-20s %12.1f %12.1f %8s %14s %14s\n" "$name" "$engineMedian" "$luaMedian" "$ratio" \
        "$(peak_kb "$engine")" "$(peak_kb "$lua")" >>"$table"
done
cat "$table"
exit $failed
