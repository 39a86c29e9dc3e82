#!/usr/bin/env bash
# Sets everything up (scripts/setup.sh), runs the whole test suite, then builds the Debian packages
# and checks them (scripts/test-packages.sh); fails when a test fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" dev
cd "$root"
ctest --preset dev
"$root/scripts/test-packages.sh"
