#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# A Windows station (lorvane-cli.exe under Wine, libpq linked in) and a Linux station (the dev
# build's lorvane-cli) produce on one job of the throwaway PostgreSQL server of
# scripts/with-postgresql.sh at the same time, each on a bench of its own where chips arrive. Every
# serial must be given once, the two stations' units must add up to the job's counts, and each chip
# must hold the serial its station logged. Skipped (77) without the server or the Linux build.
# Usage: mixed-stations-on-postgresql.sh LINUX-CLI WINDOWS-CLI WINDOWS-ZQPORT WINE-RUN PREFIX
set -euo pipefail
linux_cli=$1 windows_cli=$2 windows_zqport=$3 wine_run=$4 prefix=$5
if [[ -z ${LORVANE_TEST_POSTGRESQL:-} ]]; then
    echo "SKIP: no test server: run through scripts/with-postgresql.sh"
    exit 77
fi
if [[ ! -x $linux_cli ]]; then
    echo "SKIP: no Linux build at $linux_cli"
    exit 77
fi
store=$LORVANE_TEST_POSTGRESQL
chips=3

work=$(mktemp -d)
stations=()
# KEEP=1 keeps the work folder for a look afterwards.
trap 'for pid in "${stations[@]}"; do kill "$pid" 2>/dev/null || true; done; [[ -n ${KEEP:-} ]] || rm -rf "$work"' EXIT
mkdir -p "$work/windows/simulator"
cp "$windows_cli" "$work/windows/"
cp "$windows_zqport" "$work/windows/simulator/"
# The first run makes the Wine prefix, which winepath needs.
"$wine_run" "$prefix" "$work/windows/lorvane-cli.exe" --version >/dev/null
windows_bench=$(WINEPREFIX=$prefix WINEDEBUG=-all winepath -w "$work/windows-bench")
linux() { "$linux_cli" --lang en --bench "$work/linux-bench" "$@"; }
windows() { "$wine_run" "$prefix" "$work/windows/lorvane-cli.exe" --lang en --bench "$windows_bench" "$@"; }
fail() {
    echo "FAIL: $*"
    exit 1
}

# Both benches from the template, emptied; the golden profile from the template's QX62.
windows list >/dev/null
linux list >/dev/null
linux save "$work/golden.cfg" --port ttyUSB5 >/dev/null
cp "$work/linux-bench/06-qx62/memory.bin" "$work/qx62-memory.bin"
for bench in "$work/linux-bench" "$work/windows-bench"; do
    for device in "$bench"/[0-9]*; do
        rm -rf "$device"
    done
done
job=mixed$$
linux job create "$job" --from "$work/golden.cfg" --serial-prefix M --serial-first 0 \
    --serial-width 4 --store "$store" >/dev/null

# A QX62 of its own name, USB serial and ports, made aside and moved in at once as an arrival.
plug_qx62() {  # plug_qx62 BENCH NAME USB-SERIAL
    local folder=$1/.$2
    mkdir "$folder"
    cp "$work/qx62-memory.bin" "$folder/memory.bin"
    {
        printf '[Device]\r\nVendorId=5E2B\r\nProductId=6B26\r\nSerial=%s\r\nService=QX75SER\r\n' "$3"
        printf 'ChipType=60\r\nChipName=QX62\r\nFirmwareVersion=6.2\r\nConfigSupported=1\r\n'
        printf 'ReadFault=off\r\nWriteFault=off\r\nWriteDelay=200\r\n'
        for port in 0 1; do
            : >"$folder/$2$port"
            printf '[Port%d]\r\nName=%s\r\nFriendlyName=USB Dual Serial (%s)\r\n' "$port" "$2$port" "$2$port"
        done
    } >"$folder/device.ini"
    mv "$folder" "$1/$2"
}

windows produce "$job" --store "$store" --station win --count "$chips" --include-present --json \
    >"$work/win.out" 2>"$work/win.err" &
stations+=($!)
linux produce "$job" --store "$store" --station lin --count "$chips" --include-present --json \
    >"$work/lin.out" 2>"$work/lin.err" &
stations+=($!)
# The chips arrive on both benches at once, while the stations start or once they run (a chip
# present at the start is worked too).
for ((c = 0; c < chips; c++)); do
    plug_qx62 "$work/windows-bench" "w$c" "W$c"
    plug_qx62 "$work/linux-bench" "l$c" "L$c"
done

for s in 0 1; do
    status=0
    for _ in $(seq 240); do
        kill -0 "${stations[s]}" 2>/dev/null || break
        sleep 0.5
    done
    kill -0 "${stations[s]}" 2>/dev/null && fail "a station did not stop after $chips units"
    wait "${stations[s]}" || status=$?
    ((status == 0)) || { cat "$work"/*.out "$work"/*.err; fail "a station ended with status $status"; }
done
stations=()
tr -d '\r' <"$work/win.out" >"$work/win.txt"
cp "$work/lin.out" "$work/lin.txt"
echo "stations' output:"
cat "$work/win.txt" "$work/lin.txt"

# Each station passed its chips; the serials of both, together, are the plan's first ones, once.
serials() { grep '"outcome":"PASS"' "$1" | grep -o '"serial":"M[0-9]*"' | cut -d'"' -f4; }
for log in "$work/win.txt" "$work/lin.txt"; do
    [[ $(serials "$log" | wc -l) -eq $chips ]] || fail "$log: not $chips passed units"
done
given=$(cat <(serials "$work/win.txt") <(serials "$work/lin.txt") | sort | tr '\n' ' ')
expected=$(for ((n = 0; n < 2 * chips; n++)); do printf 'M%04d\n' "$n"; done | tr '\n' ' ')
[[ $given == "$expected" ]] || fail "serials given: $given (expected $expected)"

# Each chip holds the serial its station logged.
check_chips() {  # check_chips LOG BENCH-COMMAND
    local log=$1 run=$2 pairs chip
    pairs=$(grep '"outcome":"PASS"' "$log" |
        sed -n 's/.*"serial":"\([^"]*\)".*"port":"\([^"]*\)".*/\2:\1/p')
    for chip in $pairs; do
        $run read --port "${chip%:*}" 2>/dev/null | tr -d '\r' |
            grep -qx "\[x\] Serial String: ${chip#*:}" ||
            fail "the chip on ${chip%:*} does not hold ${chip#*:}"
    done
}
check_chips "$work/win.txt" windows
check_chips "$work/lin.txt" linux

# The store counts what the stations said, from either system.
for run in linux windows; do
    shown=$($run --json job show "$job" --store "$store" | tr -d '\r\n ')
    grep -q "\"passed\":$((2 * chips)),\"failed\":0,\"spoiled\":0,\"inProgress\":0" <<<"$shown" ||
        fail "$run's job show: $shown"
done
echo "PASS: $((2 * chips)) units on two systems, serials $given"
