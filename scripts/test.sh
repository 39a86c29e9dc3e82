#!/usr/bin/env bash
# Sets everything up (scripts/setup.sh) and runs the whole test suite; fails when a test fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" dev
cd "$root"
ctest --preset dev
