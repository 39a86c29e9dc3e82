#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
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
        "floor save" "$(measure "$bin/lorvane-floor-cli" save "$bench" "$work/floor.cfg")"
    figure_row "write, $label" "$(measure "${cli[@]}" write --device 0)" "floor write" \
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

# A copy of lorvane-cli and the port library of its own, so that the driver folders that
# generate-driver makes beside the program land in the work folder, not in the build tree.
mkdir -p "$work/program"
cp -r "$bin" "$bin/../lib" "$work/program/"
cli=("$work/program/bin/lorvane-cli" --bench "$work/bench-1")

echo
echo "## Large files, 1 device: write --from a .cfg, generate-driver with a large INF (peak goal ≤ 2 × file + 8 MB)"
figure_header
"${cli[@]}" save "$work/device.cfg" --force >/dev/null
# The largest .cfg the reader takes (1,048,576 bytes; a larger one is refused): a notes section
# before the device's own MODULE section, so the reader passes over it all.
bytes=$((1048576 - $(stat -c %s "$work/device.cfg")))
{
    printf '[Notes]\r\n'
    filler_lines $((bytes - 9)) 'Note=the quick brown fox jumps over the lazy dog 0123456789'
    cat "$work/device.cfg"
} >"$work/large.cfg"
figure_row "write --from a 1 MB .cfg" "$(measure "${cli[@]}" write --from "$work/large.cfg")" \
    "floor write reading the file" \
    "$(measure "$bin/lorvane-floor-cli" write "$work/bench-1" "$work/large.cfg")"

inf=$work/bench-1/ZOQDRV/QX75SER/QX75SER.INF
cp "$inf" "$work/QX75SER.INF.original"
for megabytes in 1 10; do
    # A large section of registry lines ahead of the package's own sections.
    {
        printf '[Filler.AddReg]\r\n'
        filler_lines $((megabytes * 1048576)) \
            'HKR,,NoteValue,0x00010001,0x00000001 ; the quick brown fox jumps over the lazy dog'
        cat "$work/QX75SER.INF.original"
    } >"$inf"
    figure_row "generate-driver, $megabytes MB INF" \
        "$(measure "${cli[@]}" generate-driver --vid 1234 --pid 0001)" \
        "cp -r of the package" \
        "$(measure cp -r "$work/bench-1/ZOQDRV/QX75SER" "$work/package-copy")"
done

# The package copy: the package's own INF again, and a 10 MB installer beside it, so the copy is
# most of the command's work.
cp "$work/QX75SER.INF.original" "$inf"
head -c $((10 * 1048576)) /dev/urandom >"$work/bench-1/ZOQDRV/QX75SER/SETUP.EXE"
figure_row "generate-driver, 10 MB installer in the package" \
    "$(measure "${cli[@]}" generate-driver --vid 1234 --pid 0001)" \
    "cp -r of the package" \
    "$(measure cp -r "$work/bench-1/ZOQDRV/QX75SER" "$work/package-copy")"
