#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds Lorvane and saves a picture of its main window on a fresh copy of the default simulated
# bench to docs/screenshot.png, and one of the Production window after a station has worked the
# chips of another fresh bench (job LN3 from its QX62's profile) to docs/production.png, both
# rendered on Qt's offscreen platform (no display needed).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" dev
bench_parent=$(mktemp -d)
trap 'rm -rf "$bench_parent"' EXIT
mkdir -p "$root/docs"
QT_QPA_PLATFORM=offscreen "$root/build/dev/bin/lorvane" --bench "$bench_parent/bench" \
    --screenshot "$root/docs/screenshot.png"
echo "Saved $root/docs/screenshot.png"

production="$bench_parent/production"
mkdir -p "$production"
cli="$root/build/dev/bin/lorvane-cli"
"$cli" --bench "$production/bench" save --port ttyUSB5 "$production/golden.cfg" > /dev/null
"$cli" job create LN3 --from "$production/golden.cfg" --serial-prefix LN3 --serial-first 0 \
    --serial-width 4 --store "$production/production.db" > /dev/null
QT_QPA_PLATFORM=offscreen "$root/build/dev/bin/lorvane" --bench "$production/bench" \
    --store "$production/production.db" --production-screenshot "$root/docs/production.png"
echo "Saved $root/docs/production.png"
