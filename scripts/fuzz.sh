#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds the libFuzzer harnesses of tests/fuzz (the fuzz preset: clang with the address and
# undefined-behaviour sanitizers) and runs each for SECONDS (default 600), one after the other.
# Each keeps what it finds in build/fuzz/tests/fuzz/corpus/<harness>, so a later run goes on from
# there; a crash stops the script and leaves the input in build/fuzz/tests/fuzz/artifacts.
#   scripts/fuzz.sh [SECONDS] [HARNESS...]     e.g. scripts/fuzz.sh 3600 fuzz_inf
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
shift || true

"$root/scripts/setup.sh" fuzz
cd "$root/build/fuzz"
cmake -DLORVANE_FUZZ_SECONDS="$seconds" . >/dev/null
if (($#)); then
    pattern="^($(IFS='|'; echo "$*"))\$"
else
    pattern="^fuzz_"
fi
ctest --output-on-failure --timeout $((seconds + 300)) -j1 -R "$pattern"
