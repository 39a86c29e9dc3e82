#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# scripts/test-windows-production.sh PRESET: lorvane.exe of the Windows build PRESET (windows-x64 or
# windows-x86) under Wine on a virtual X display (Xvfb), its Production window driven with real X
# input (xdotool) as a technician drives it. Started with --production on a fresh copy of the
# bench template and a new SQLite store, the Production window opens beside the main window; typed
# into, it creates a job; F5 starts the station; two chips plugged into the bench are programmed
# with a serial each, and the window shows PASS and a tile for each socket while the main window's
# Write is held; F6 stops it, the Write comes back, and a fresh chip plugged then is left alone.
# Started again with the job's name, it opens in the operator's view. lorvane-cli.exe of the same
# build reads the store (through the same Wine, whose file locks SQLite relies on).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
preset=${1:?usage: test-windows-production.sh windows-x64|windows-x86}
build=$root/build/$preset
prefix=$build/wine-prefix
cli=$root/build/dev/bin/lorvane-cli

work=$(mktemp -d)
# shellcheck source=scripts/windows-display.sh
source "$root/scripts/windows-display.sh"
bench=$work/bench
store=$work/production.db
cp -r "$root/data/bench-template" "$bench"
printf '[MODULE]\r\nChipType=QX62\r\nVid=1234\r\nPid=0001\r\nBCD=0443\r\nPower=100\r\nAttributes=A0\r\nCFG=E0\r\nSN=\r\nPROD=Line 3\r\nMAU=Acme\r\n' \
    >"$work/golden.cfg"
# The QX62 is away at the start and arrives while the station runs, together with a second QX62
# (a copy with a serial and ports of its own), so that the window shows a tile for each socket.
"$cli" --bench "$bench" bench unplug 06-qx62 >/dev/null
second=$work/12-qx62
cp -r "$root/data/bench-template/06-qx62" "$second"
mv "$second/ttyUSB5" "$second/ttyUSB30"
mv "$second/ttyUSB6" "$second/ttyUSB31"
sed -i 's/^Serial=.*/Serial=6C41300999/; s/ttyUSB5/ttyUSB30/g; s/ttyUSB6/ttyUSB31/g' "$second/device.ini"

wine_run() { "$root/cmake/windows/wine-run.sh" "$prefix" "$@"; }
program=
fail() {
    echo "test-windows-production.sh ($preset): $*" >&2
    [[ -f $work/lorvane.log ]] && sed 's/^/  lorvane: /' "$work/lorvane.log" >&2
    exit 1
}
stop_program() {
    if [[ -n $program ]]; then
        kill "$program" 2>/dev/null || true
        WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
        wait "$program" 2>/dev/null || true
    fi
    kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap stop_program EXIT

# Waits up to 40 seconds for the command to succeed.
wait_for() {
    for _ in $(seq 80); do
        "$@" && return 0
        sleep 0.5
    done
    return 1
}
job_json() { wine_run "$build/bin/lorvane-cli.exe" --json job show LN3 --store "$(wine_path "$store")" 2>/dev/null; }
passed_units() { job_json | grep -Eq '"passed": ?2\b'; }
job_exists() { job_json | grep -Eq '"name": ?"LN3"'; }
# "enabled=0|1", "visible=0|1" and the text of a control of the window whose caption starts with $1, as
# lorvane.exe shows it (read by the test driver, which sends no input).
control() {
    wine_run "$build/bin/lorvane-dialog-driver.exe" --control "$1" "$2" 2>/dev/null | tr -d '\r'
}
result_panel() { control 生产模式 1128 | sed -n 3p; }
write_button() { control Lorvane 1004 | sed -n 1p; }

# The prefix's Wine may still run from the test programs, started without a display: a window
# program that joins it gets no display and ends before its window exists. It is stopped first.
WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
LC_ALL=C.UTF-8 wine_run "$build/bin/lorvane.exe" --bench "$(wine_path "$bench")" \
    --store "$(wine_path "$store")" --lang zh --production --station xstation \
    >"$work/lorvane.log" 2>&1 &
program=$!

window=$(wait_for xdotool search --onlyvisible --name '^生产模式' | head -n1) ||
    fail "the Production window did not open"
[[ -n $(xdotool search --onlyvisible --name '^Lorvane' | head -n1) ]] ||
    fail "the main window is not open beside it"
xdotool windowfocus --sync "$window"
sleep 1

# With no job yet the cursor is in the job's name; Tab goes on field by field.
xdotool type --delay 30 'LN3'
xdotool key Tab
xdotool type --delay 30 "$(wine_path "$work/golden.cfg")"
xdotool key Tab Tab
xdotool type --delay 30 'LN3'
# First, digits and last keep their defaults: on to Create, pressed with the space bar.
xdotool key Tab Tab Tab Tab space
wait_for job_exists || fail "typing and Create made no job"

xdotool key F5
sleep 2
"$cli" --bench "$bench" bench plug 06-qx62 >/dev/null
mv "$second" "$bench/12-qx62"
wait_for passed_units || fail "the station did not program the two chips that arrived"
[[ $(result_panel) == "PASS LN3000"[01] ]] || fail "the result panel shows '$(result_panel)'"
# A tile a socket: its port, then PASS and the serial its chip took.
tiles=$(for id in 1200 1201; do control 生产模式 "$id" | sed -n '3,4p' | tr '\n' ' '; echo; done | sort)
[[ $tiles == "ttyUSB30 PASS LN3000"[01]" "$'\n'"ttyUSB5 PASS LN3000"[01]" " ]] ||
    fail "the tiles show: $tiles"
# While the station runs it owns the chips: the main window's Write is held.
[[ $(write_button) == enabled=0 ]] || fail "the main window's Write is not held by the station"
job_json | grep -Eq '"nextSerial": ?"LN30002"' || fail "the units took no serials: $(job_json)"
wine_run "$build/bin/lorvane-cli.exe" --json report LN3 --store "$(wine_path "$store")" |
    grep -Eq '"station": ?"xstation"' || fail "the units were not logged under the station's name"
# The chips hold the serials the station gave them, one each.
serials=$(for port in ttyUSB5 ttyUSB30; do
    "$cli" --bench "$bench" read --port "$port" | sed -n 's/^\(\[.\] \)\?Serial String: //p'
done | sort | tr '\n' ' ')
[[ $serials == "LN30000 LN30001 " ]] || fail "the chips hold the serials $serials"

xdotool key F6
stopped() { [[ $(write_button) == enabled=1 ]]; }
wait_for stopped || fail "F6 did not stop the station (the main window's Write stays held)"
# A stopped station works no chip: the board swapped again is left alone.
"$cli" --bench "$bench" bench unplug 06-qx62 >/dev/null
"$cli" --bench "$bench" bench plug 06-qx62 >/dev/null
sleep 4
job_json | grep -Eq '"nextSerial": ?"LN30002"' || fail "a chip was worked after F6: $(job_json)"
kill -0 "$program" || fail "the program ended"

# Started with the job, as a station PC at log-in: the operator's view, the whole screen, the job
# chosen, the job's creation hidden (its group box and Create not shown).
WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
wait "$program" 2>/dev/null || true
LC_ALL=C.UTF-8 wine_run "$build/bin/lorvane.exe" --bench "$(wine_path "$bench")" \
    --store "$(wine_path "$store")" --lang zh --production LN3 --operator Li \
    >"$work/lorvane.log" 2>&1 &
program=$!
window=$(wait_for xdotool search --onlyvisible --name '^生产模式' | head -n1) ||
    fail "the Production window did not open in the operator's view"
full_screen() { xdotool getwindowgeometry "$window" | grep -q 'Geometry: 1280x1024'; }
wait_for full_screen || fail "the operator's view is not the whole screen: $(xdotool getwindowgeometry "$window")"
[[ $(control 生产模式 1101 | sed -n 3p) == LN3 ]] || fail "the job LN3 is not chosen"
[[ $(control 生产模式 1122 | sed -n 3p) == Li ]] || fail "the operator is not named"
[[ $(control 生产模式 1103 | sed -n 2p) == visible=0 && $(control 生产模式 1118 | sed -n 2p) == visible=0 ]] ||
    fail "the job's creation is shown in the operator's view"
[[ $(control 生产模式 1127 | sed -n 1p) == enabled=0 && $(control 生产模式 1126 | sed -n 1p) == enabled=1 ]] ||
    fail "Start is not the one to press"
echo "test-windows-production.sh ($preset): passed"
