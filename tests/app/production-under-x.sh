#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# tests/app/production-under-x.sh LORVANE LORVANE_CLI: the desktop program on a virtual X display
# (Xvfb), driven with real X input (xdotool) as a technician drives it. Started with --production,
# the Production window opens beside the main window; typed into, it creates a job, F5 starts the
# station, a chip plugged into the bench is programmed, F6 stops it. lorvane-cli reads the store
# to see what the window did.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
lorvane=${1:?usage: production-under-x.sh LORVANE LORVANE_CLI}
cli=${2:?usage: production-under-x.sh LORVANE LORVANE_CLI}

work=$(mktemp -d)
# shellcheck source=scripts/windows-display.sh
source "$root/scripts/windows-display.sh"
bench=$work/bench
store=$work/production.db
cp -r "$root/data/bench-template" "$bench"
printf '[MODULE]\r\nChipType=QX62\r\nVid=1234\r\nPid=0001\r\nBCD=0443\r\nPower=100\r\nAttributes=A0\r\nCFG=E0\r\nSN=\r\nPROD=Line 3\r\nMAU=Acme\r\n' \
    >"$work/golden.cfg"
# The QX62 is away at the start and arrives while the station runs.
"$cli" --bench "$bench" bench unplug 06-qx62 >/dev/null

program=
fail() {
    echo "production-under-x.sh: $*" >&2
    [[ -f $work/lorvane.log ]] && sed 's/^/  lorvane: /' "$work/lorvane.log" >&2
    exit 1
}
stop_program() {
    if [[ -n $program ]]; then
        kill "$program" 2>/dev/null || true
        wait "$program" 2>/dev/null || true
    fi
    kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap stop_program EXIT

# Waits up to 20 seconds for the command to succeed.
wait_for() {
    for _ in $(seq 200); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}
job_json() { "$cli" --json job show LN3 --store "$store" 2>/dev/null; }
passed_units() { job_json | grep -Eq '"passed": ?1\b'; }
job_exists() { job_json | grep -Eq '"name": ?"LN3"'; }
job_event() { "$cli" --json report LN3 --store "$store" 2>/dev/null | grep -Eq "\"event\": ?\"$1\""; }

QT_QPA_PLATFORM=xcb "$lorvane" --bench "$bench" --store "$store" --lang zh --production \
    --station xstation >"$work/lorvane.log" 2>&1 &
program=$!

window=$(wait_for xdotool search --onlyvisible --name '^生产模式' | head -n1) ||
    fail "the Production window did not open"
[[ -n $(xdotool search --onlyvisible --name '^Lorvane' | head -n1) ]] ||
    fail "the main window is not open beside it"
xdotool windowfocus --sync "$window"
sleep 0.5

# With no job yet the cursor is in the job's name; Tab goes on field by field.
xdotool type --delay 20 'LN3'
xdotool key Tab
xdotool type --delay 20 "$work/golden.cfg"
xdotool key Tab Tab
xdotool type --delay 20 'LN3'
# First, digits and last keep their defaults: on to Create, pressed with the space bar.
xdotool key Tab Tab Tab Tab space
wait_for job_exists || fail "typing and Create made no job"

xdotool key F5
# The chip arrives once the station runs: one plugged before would count as present at the start.
wait_for job_event "station started" || fail "F5 started no station"
sleep 1
"$cli" --bench "$bench" bench plug 06-qx62 >/dev/null
wait_for passed_units || fail "the station did not program the chip that arrived"
job_json | grep -Eq '"nextSerial": ?"LN30001"' || fail "the unit took no serial: $(job_json)"
"$cli" --json report LN3 --store "$store" | grep -Eq '"station": ?"xstation"' ||
    fail "the unit was not logged under the station's name"

xdotool key F6
wait_for job_event "station stopped" || fail "F6 stopped no station"
# A stopped station works no chip: the board swapped again is left alone.
"$cli" --bench "$bench" bench unplug 06-qx62 >/dev/null
"$cli" --bench "$bench" bench plug 06-qx62 >/dev/null
sleep 2
passed_units || fail "a chip was worked after F6"
kill -0 "$program" || fail "the program ended"
echo "production-under-x.sh: passed"
