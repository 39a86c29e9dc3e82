#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds the benchmark preset (installing what is missing, as scripts/setup.sh does) and runs the
# benchmark suite: every in-process program in benchmarks/ and every benchmarks/*/figures.sh. Each
# figure is printed beside its floor, measured in the same run, as a ratio.
#   scripts/benchmark.sh [RUNS]   RUNS: runs of each whole command (default 15; median taken)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# The production station's figures take each store, PostgreSQL included: a throwaway server runs
# for the whole suite.
if [[ -z ${LORVANE_BENCHMARK_SERVER:-} ]]; then
    export LORVANE_BENCHMARK_SERVER=started
    exec "$root/scripts/with-postgresql.sh" "$0" "$@"
fi
"$root/scripts/setup.sh" benchmark
build=$root/build/benchmark

export LORVANE_SOURCE_DIR=$root
export LORVANE_BENCHMARK_BIN=$build/bin
export LORVANE_BENCHMARK_RUNS=${1:-15}

echo "# Lorvane benchmark, $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "Machine: $(nproc) × $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)," \
    "$(awk '/MemTotal/ { printf "%.0f GB", $2 / 1048576 }' /proc/meminfo), $(uname -sr)"

while read -r program; do
    [[ -n $program ]] || continue
    echo
    echo "## $(basename "$program")"
    "$program" --benchmark_min_time=0.2 --benchmark_color=false
done <"$build/benchmarks/programs.txt"

for figures in "$root"/benchmarks/*/figures.sh; do
    "$figures"
done
