#!/usr/bin/env bash
# The whole-command figures: lorvane-cli's commands on benches of 1, 4 and 16 devices beside the
# floor program lorvane-floor-cli, and the window from start to the first configuration shown
# beside the bare dialog lorvane-floor-dialog. Run by scripts/benchmark.sh.
set -euo pipefail
source "$LORVANE_SOURCE_DIR/benchmarks/support/functions.sh"

bin=$LORVANE_BENCHMARK_BIN
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for devices in 1 4 16; do
    bench_of "$devices" "$work/bench-$devices"
done

echo
echo "## lorvane-cli commands"
figure_header
for devices in 16 1; do
    label="$devices device$( ((devices == 1)) || echo s)"
    bench=$work/bench-$devices
    floor_read=$(measure "$bin/lorvane-floor-cli" read "$bench")
    floor_write=$(measure "$bin/lorvane-floor-cli" write "$bench")
    cli=("$bin/lorvane-cli" --bench "$bench")
    figure_row "list, $label" "$(measure "${cli[@]}" list)" "floor read" "$floor_read"
    figure_row "read, $label" "$(measure "${cli[@]}" read)" "floor read" "$floor_read"
    figure_row "defaults, $label" "$(measure "${cli[@]}" defaults)" "floor read" \
        "$floor_read"
    figure_row "save, $label" "$(measure "${cli[@]}" save "$work/saved.cfg" --force)" \
        "floor read" "$floor_read"
    figure_row "write, $label" "$(measure "${cli[@]}" write)" "floor write" \
        "$floor_write"
done

echo
echo "## read: growth with the number of devices (own time against the 1-device read)"
figure_header
read_one=$(measure "$bin/lorvane-cli" --bench "$work/bench-1" read)
for devices in 4 16; do
    figure_row "read, $devices devices (goal ≤ $devices×)" \
        "$(measure "$bin/lorvane-cli" --bench "$work/bench-$devices" read)" "read, 1 device" \
        "$read_one"
done

echo
echo "## The window: start to the first configuration shown, 16 devices"
figure_header
export QT_QPA_PLATFORM=offscreen
figure_row "lorvane --screenshot" \
    "$(measure "$bin/lorvane" --bench "$work/bench-16" --screenshot "$work/window.png")" \
    "bare dialog" "$(measure "$bin/lorvane-floor-dialog" 16 "$work/floor.png")"
