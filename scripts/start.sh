#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs what building and running need (scripts/setup.sh run: scripts/packages.txt only, no
# test tools), builds the programs and starts Lorvane on the default simulated bench. Without a
# display it says so and shows the bench through lorvane-cli instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" run
build="$root/build/run"

if [[ -n ${DISPLAY:-}${WAYLAND_DISPLAY:-} && -x $build/bin/lorvane ]]; then
    exec "$build/bin/lorvane" --simulate "$@"
fi

if [[ -x $build/bin/lorvane-cli ]]; then
    [[ -x $build/bin/lorvane ]] && echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset):" \
        "showing the simulated bench through lorvane-cli instead." >&2
    "$build/bin/lorvane-cli" --simulate list
    exec "$build/bin/lorvane-cli" --simulate read
fi

echo "Built; no program to start yet. Run scripts/test.sh for the test suite." >&2
