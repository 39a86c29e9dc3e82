#!/usr/bin/env bash
# Sets everything up (scripts/setup.sh) and starts Lorvane on the default simulated bench.
# Without a display it says so and shows the bench through lorvane-cli instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" dev
build="$root/build/dev"

if [[ -n ${DISPLAY:-}${WAYLAND_DISPLAY:-} && -x $build/src/app/lorvane ]]; then
    exec "$build/src/app/lorvane" --simulate "$@"
fi

if [[ -x $build/src/cli/lorvane-cli ]]; then
    [[ -x $build/src/app/lorvane ]] && echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset):" \
        "showing the simulated bench through lorvane-cli instead." >&2
    "$build/src/cli/lorvane-cli" --simulate list
    exec "$build/src/cli/lorvane-cli" --simulate read
fi

echo "Built; no program to start yet. Run scripts/test.sh for the test suite." >&2
