#!/usr/bin/env bash
# Builds Lorvane and saves a picture of its main window on a fresh copy of the default simulated
# bench to docs/screenshot.png, rendered on Qt's offscreen platform (no display needed).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" dev
bench_parent=$(mktemp -d)
trap 'rm -rf "$bench_parent"' EXIT
mkdir -p "$root/docs"
QT_QPA_PLATFORM=offscreen "$root/build/dev/bin/lorvane" --bench "$bench_parent/bench" \
    --screenshot "$root/docs/screenshot.png"
echo "Saved $root/docs/screenshot.png"
