#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# lorvane-cli.exe's production station under Wine on a SQLite store: a job made from a QX62's
# golden profile, a station started with one chip present whose writes fail, and two chips that
# arrive while it runs (the bench's hot-plug on Windows). The station must program the arrivals
# with the plan's first serials, log the faulty chip as FAIL with its serial spoiled, run each
# outcome's line program with the unit's fields in its environment, stop after --count units with
# status 1 (a unit failed), and leave a report that says the same.
# Usage: produce-under-wine.sh WINDOWS-CLI WINDOWS-ZQPORT WINE-RUN PREFIX
set -euo pipefail
windows_cli=$1 windows_zqport=$2 wine_run=$3 prefix=$4

work=$(mktemp -d)
station=
# KEEP=1 keeps the work folder for a look afterwards.
trap '[[ -z $station ]] || kill "$station" 2>/dev/null || true; [[ -n ${KEEP:-} ]] || rm -rf "$work"' EXIT
mkdir -p "$work/windows/simulator"
cp "$windows_cli" "$work/windows/"
cp "$windows_zqport" "$work/windows/simulator/"
# The first run makes the Wine prefix, which winepath needs.
"$wine_run" "$prefix" "$work/windows/lorvane-cli.exe" --version >/dev/null
to_windows() { WINEPREFIX=$prefix WINEDEBUG=-all winepath -w "$1"; }
bench=$(to_windows "$work/bench")
store=$(to_windows "$work/production.db")
cli() { "$wine_run" "$prefix" "$work/windows/lorvane-cli.exe" --bench "$bench" "$@" | tr -d '\r'; }
fail() {
    echo "FAIL: $*"
    exit 1
}

cli list >/dev/null  # creates the bench from the template
cli save "$(to_windows "$work/golden.cfg")" --port ttyUSB5 >/dev/null
cp "$work/bench/06-qx62/memory.bin" "$work/qx62-memory.bin"
for device in "$work"/bench/[0-9]*; do
    cli bench unplug "$(basename "$device")" >/dev/null
done
cli job create line --from "$(to_windows "$work/golden.cfg")" --serial-prefix W --serial-first 0 \
    --serial-width 4 --store "$store" >/dev/null

# A QX62 of its own name, USB serial and ports, made aside and moved in at once as an arrival.
plug_qx62() {  # plug_qx62 NAME USB-SERIAL WRITE-FAULT(on|off)
    local folder=$work/bench/.$1
    mkdir "$folder"
    cp "$work/qx62-memory.bin" "$folder/memory.bin"
    {
        printf '[Device]\r\nVendorId=5E2B\r\nProductId=6B26\r\nSerial=%s\r\nService=QX75SER\r\n' "$2"
        printf 'ChipType=60\r\nChipName=QX62\r\nFirmwareVersion=6.2\r\nConfigSupported=1\r\n'
        printf 'ReadFault=off\r\nWriteFault=%s\r\n' "$3"
        for port in 0 1; do
            : >"$folder/$1$port"
            printf '[Port%d]\r\nName=%s\r\nFriendlyName=USB Dual Serial (%s)\r\n' "$port" "$1$port" "$1$port"
        done
    } >"$folder/device.ini"
    mv "$folder" "$work/bench/$1"
}
plug_qx62 20-faulty T1 on

"$wine_run" "$prefix" "$work/windows/lorvane-cli.exe" --bench "$bench" produce line \
    --store "$store" --station win1 --count 3 --include-present --json \
    --on-pass cmd.exe /c "echo passed %LORVANE_SERIAL% at %LORVANE_STATION%" \
    --on-fail cmd.exe /c "exit 3" >"$work/station.out" 2>"$work/station.err" &
station=$!

# The faulty chip's unit in the store shows that the station runs; the next two chips arrive.
for _ in $(seq 120); do
    cli report line --store "$store" | grep -q FAIL && break
    sleep 0.5
done
cli report line --store "$store" | grep -q FAIL || fail "the present chip was not logged"
plug_qx62 21-second T2 off
plug_qx62 22-third T3 off

status=0
for _ in $(seq 240); do
    kill -0 "$station" 2>/dev/null || break
    sleep 0.5
done
kill -0 "$station" 2>/dev/null && fail "the station did not stop after three units"
wait "$station" || status=$?
station=
tr -d '\r' <"$work/station.out" >"$work/out.txt"
tr -d '\r' <"$work/station.err" >"$work/err.txt"
echo "station's output:"
cat "$work/out.txt" "$work/err.txt"

((status == 1)) || fail "exit status $status, not 1 (a unit failed)"
units=$(grep -c '"outcome"' "$work/out.txt" || true)
((units == 3)) || fail "$units units, not 3"
grep -q '"outcome":"FAIL".*"hookNote":"cmd.exe: exit status 3"' "$work/out.txt" ||
    grep -q '"hookNote":"cmd.exe: exit status 3".*"outcome":"FAIL"' "$work/out.txt" ||
    fail "the failed unit does not note its line program's exit status"
# The faulty chip took W0000 and spoiled it; the arrivals got W0001 and W0002, one each.
passed=$(grep '"outcome":"PASS"' "$work/out.txt" | grep -o '"serial":"W[0-9]*"' | sort | tr '\n' ' ')
[[ $passed == '"serial":"W0001" "serial":"W0002" ' ]] || fail "passed serials: $passed"
grep -q '"spoiledSerials":\["W0000"\]' "$work/out.txt" || fail "W0000 is not listed as spoiled"
for serial in W0001 W0002; do
    grep -q "passed $serial at win1" "$work/err.txt" || fail "no line program output for $serial"
done

# The chips hold their serials, and the report says what the station said.
# (The two arrivals may be programmed in either order.)
pairs=$(grep '"outcome":"PASS"' "$work/out.txt" |
    sed -n 's/.*"serial":"\([^"]*\)".*"port":"\([^"]*\)".*/\2:\1/p' | sort)
[[ $(cut -d: -f1 <<<"$pairs" | tr '\n' ' ') == '21-second0 22-third0 ' ]] ||
    fail "passed ports: $pairs"
for chip in $pairs; do
    cli read --port "${chip%:*}" 2>/dev/null | grep -qx "\[x\] Serial String: ${chip#*:}" ||
        fail "the chip on ${chip%:*} does not hold ${chip#*:}"
done
report=$(cli report line --store "$store")
echo "report:"
echo "$report"
for outcome in "FAIL W0000 " "PASS W0001 " "PASS W0002 "; do
    grep -q "$outcome" <<<"$report" || fail "the report has no unit $outcome"
done
echo "PASS: three units, serials W0000 (spoiled) W0001 W0002"
