#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The Windows zip as a user gets it: CPack makes it from the build, it holds the programs, the
# simulator apart in bin\simulator, the bench template and README-windows.txt, and the unpacked
# lorvane-cli.exe lists a bench through the packaged simulator.
# Usage: check-zip.sh BUILD-FOLDER WINE-RUN PREFIX
set -euo pipefail
build=$1 wine_run=$2 prefix=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$work/packages" >/dev/null
zips=("$work"/packages/lorvane-*-windows-*.zip)
[[ ${#zips[@]} -eq 1 && -f ${zips[0]} ]] || { echo "no single zip: ${zips[*]}"; exit 1; }
(cd "$work" && cmake -E tar xf "${zips[0]}")
top="$work/$(basename "${zips[0]}" .zip)"

missing=0
for entry in README-windows.txt bin/lorvane.exe bin/lorvane-cli.exe bin/simulator/ZQPORT.dll \
    share/lorvane/bench-template/06-qx62/device.ini share/lorvane/bench-template/ZOQDRV/QX75SER; do
    [[ -e $top/$entry ]] || { echo "missing from the zip: $entry"; missing=1; }
done
# Nothing that would shadow the maker's library beside the programs.
[[ ! -e $top/bin/ZQPORT.dll ]] || { echo "a ZQPORT.dll beside the programs"; missing=1; }
((missing == 0))

listing=$("$wine_run" "$prefix" "$top/bin/lorvane-cli.exe" --bench "$work/bench" list | tr -d '\r')
grep -q '^  \[5\] QX62 FwVer:6.2  chip type 0x60, configuration supported$' <<<"$listing" || {
    echo "the packaged lorvane-cli.exe did not list the bench:"
    echo "$listing"
    exit 1
}
echo "the zip holds what it should and its lorvane-cli.exe runs on a bench"
