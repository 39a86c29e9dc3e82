#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The whole-command figures, each beside its floor in alternating pairs: lorvane-cli's commands
# on benches of 1, 16, 64 and 256 devices beside lorvane-floor-cli, the program's start beside an
# empty C++ program, the window from start to the first configuration shown beside the bare dialog
# lorvane-floor-dialog, the Production window opened at start beside the main window alone, the
# station's chips at once beside one chip, and the large-file commands beside cp -r. Run by
# scripts/benchmark.sh.
set -euo pipefail
source "$LORVANE_SOURCE_DIR/benchmarks/support/functions.sh"

bin=$LORVANE_BENCHMARK_BIN
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for devices in 1 16 64 256; do
    bench_of "$devices" "$work/bench-$devices"
done

echo
echo "## Start: lorvane-cli --version"
figure_header
figure_row "lorvane-cli --version" "empty C++ program" \
    "$bin/lorvane-cli" --version --floor "$bin/lorvane-floor-empty"

echo
echo "## lorvane-cli commands (the device table holds 16 devices; the rest are read and counted)"
figure_header
for devices in 1 16 64 256; do
    label="$devices device$( ((devices == 1)) || echo s)"
    bench=$work/bench-$devices
    cli=("$bin/lorvane-cli" --bench "$bench")
    floor=("$bin/lorvane-floor-cli")
    figure_row "list, $label" "floor list" "${cli[@]}" list --floor "${floor[@]}" list "$bench"
    figure_row "read, $label" "floor read" "${cli[@]}" read --floor "${floor[@]}" read "$bench"
    # 256 devices: list and read show the growth; the other commands add the same per device.
    ((devices < 256)) || continue
    figure_row "defaults, $label" "floor read" \
        "${cli[@]}" defaults --floor "${floor[@]}" read "$bench"
    figure_row "save, $label" "floor save" \
        "${cli[@]}" save "$work/saved.cfg" --force --floor "${floor[@]}" save "$bench" "$work/floor.cfg"
    figure_row "write, $label" "floor write" \
        "${cli[@]}" write --device 0 --floor "${floor[@]}" write "$bench"
done

echo
echo "## lorvane-cli commands in instructions (callgrind: steady where the wall times swing)"
instructions_header
instructions_row "lorvane-cli --version" "empty C++ program" \
    "$bin/lorvane-cli" --version --floor "$bin/lorvane-floor-empty"
for devices in 1 16 64 256; do
    label="$devices device$( ((devices == 1)) || echo s)"
    bench=$work/bench-$devices
    cli=("$bin/lorvane-cli" --bench "$bench")
    floor=("$bin/lorvane-floor-cli")
    instructions_row "list, $label" "floor list" "${cli[@]}" list --floor "${floor[@]}" list "$bench"
    instructions_row "read, $label" "floor read" "${cli[@]}" read --floor "${floor[@]}" read "$bench"
    ((devices < 256)) || continue
    instructions_row "save, $label" "floor save" \
        "${cli[@]}" save "$work/saved.cfg" --force --floor "${floor[@]}" save "$bench" "$work/floor.cfg"
    instructions_row "write, $label" "floor write" \
        "${cli[@]}" write --device 0 --floor "${floor[@]}" write "$bench"
done

echo
echo "## The window: start to the first configuration shown"
figure_header
export QT_QPA_PLATFORM=offscreen
for devices in 16 64; do
    # The bare dialog shows a picture of the size the window starts with, read from the window's
    # own picture (a PNG's width and height are the big-endian words at bytes 16 and 20).
    "$bin/lorvane" --bench "$work/bench-$devices" --screenshot "$work/window.png" 2>/dev/null
    read -r width height < <(od -An -tu1 -j16 -N8 "$work/window.png" |
        awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }')
    # The window's table holds 16 devices, so the bare dialog shows 16 at most.
    figure_row "lorvane --screenshot, $devices devices" "bare dialog" \
        "$bin/lorvane" --bench "$work/bench-$devices" --screenshot "$work/window.png" \
        --floor "$bin/lorvane-floor-dialog" $((devices < 16 ? devices : 16)) "$work/floor.png" \
        "$width" "$height"
done

echo
echo "## The Production window: start to the Production window shown beside the main window, against start to the main window shown (goal ≤ 1.1 ×)"
figure_header
"$bin/lorvane-cli" --bench "$work/bench-16" save "$work/window-golden.cfg" --force >/dev/null
"$bin/lorvane-cli" job create window --from "$work/window-golden.cfg" --serial-prefix W \
    --serial-first 0 --serial-width 9 --store "$work/window.db" >/dev/null
# As the toolbar's button opens it (jobs listed, job creation shown); each picture saved alike.
figure_row "lorvane --production --screenshot, 16 devices" "lorvane --screenshot" \
    "$bin/lorvane" --bench "$work/bench-16" --store "$work/window.db" --production \
    --screenshot "$work/production-window.png" \
    --floor "$bin/lorvane" --bench "$work/bench-16" --store "$work/window.db" \
    --screenshot "$work/window.png"

echo
echo "## The production station: the chips on the fixture at once, each writing for 300 ms (goals: 16 chips ≤ 1.3 × one chip's unit, 64 ≤ 1.5 ×)"
figure_header
store=$work/production.db
for devices in 1 16 64; do
    bench_of "$devices" "$work/gang-$devices" 300
done
"$bin/lorvane-cli" --bench "$work/gang-1" save "$work/golden.cfg" --force >/dev/null
"$bin/lorvane-cli" job create gang --from "$work/golden.cfg" --serial-prefix G --serial-first 0 \
    --serial-width 9 --store "$store" >/dev/null
# Each run programs the chips present again (--reprogram: they hold the job's serials from the run
# before). Fewer pairs: a station that works the chips in turn takes a unit's time a chip, and one
# that cannot finish in a minute is no figure.
for devices in 16 64; do
    LORVANE_BENCHMARK_RUNS=3 figure_row "produce, $devices chips" "produce, 1 chip" \
        timeout 60 "$bin/lorvane-cli" --bench "$work/gang-$devices" produce gang --include-present \
        --reprogram --count "$devices" --store "$store" \
        --floor "$bin/lorvane-cli" --bench "$work/gang-1" produce gang --include-present \
        --reprogram --count 1 --store "$store"
done

# A copy of lorvane-cli and the port library of its own, so that the driver folders that
# generate-driver makes beside the program land in the work folder, not in the build tree.
mkdir -p "$work/program"
cp -r "$bin" "$bin/../lib" "$work/program/"
cli=("$work/program/bin/lorvane-cli" --bench "$work/bench-1")

echo
echo "## Large files, 1 device: write --from a .cfg; generate-driver with a large INF (peak goal ≤ INF + 8 MB) and with a large installer"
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
figure_row "write --from a 1 MB .cfg" "floor write reading the file" \
    "${cli[@]}" write --from "$work/large.cfg" \
    --floor "$bin/lorvane-floor-cli" write "$work/bench-1" "$work/large.cfg"

package=$work/bench-1/ZOQDRV/QX75SER
inf=$package/QX75SER.INF
mkdir -p "$work/floor-packages"
cp "$inf" "$work/QX75SER.INF.original"
for megabytes in 10 60; do
    # A large section of registry lines ahead of the package's own sections.
    {
        printf '[Filler.AddReg]\r\n'
        filler_lines $((megabytes * 1048576)) \
            'HKR,,NoteValue,0x00010001,0x00000001 ; the quick brown fox jumps over the lazy dog'
        cat "$work/QX75SER.INF.original"
    } >"$inf"
    figure_row "generate-driver, $megabytes MB INF" "cp -r of the package" \
        "${cli[@]}" generate-driver --vid 1234 --pid 0001 \
        --floor cp -r "$package" "$work/package-copy"
    # The fair floor: the device read, and the package built as one must be that a crash leaves
    # whole or absent (cp -r flushes nothing).
    figure_row "generate-driver, $megabytes MB INF" "floor driver: read, durable package" \
        "${cli[@]}" generate-driver --vid 1234 --pid 0001 \
        --floor "$bin/lorvane-floor-cli" driver "$work/bench-1" "$package" "$work/floor-packages"
    # Each run leaves a package; they are not needed.
    find "$work/program/bin" -mindepth 1 -maxdepth 1 -type d -name '*Ser_*' -exec rm -rf {} +
    rm -rf "$work/package-copy" "$work/floor-packages"/*
done

# The package copy: the package's own INF again, and a 10 MB installer beside it, so the copy is
# most of the command's work.
cp "$work/QX75SER.INF.original" "$inf"
head -c $((10 * 1048576)) /dev/urandom >"$package/SETUP.EXE"
figure_row "generate-driver, 10 MB installer in the package" "cp -r of the package" \
    "${cli[@]}" generate-driver --vid 1234 --pid 0001 \
    --floor cp -r "$package" "$work/package-copy"
figure_row "generate-driver, 10 MB installer in the package" "floor driver: read, durable package" \
    "${cli[@]}" generate-driver --vid 1234 --pid 0001 \
    --floor "$bin/lorvane-floor-cli" driver "$work/bench-1" "$package" "$work/floor-packages"
