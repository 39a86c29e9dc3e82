#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The Windows installer as a user runs it: CPack makes the MSI beside the zip, msiexec installs it
# silently for the machine under Program Files, with its two Start-menu entries, the installed
# lorvane-cli.exe lists the simulated bench through the installed simulator, and msiexec removes it
# again without leaving a file, a folder, an entry or its registry key behind.
# Usage: check-msi.sh BUILD-FOLDER WINE-RUN PREFIX
set -euo pipefail
build=$1 wine_run=$2 prefix=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
wine_path() { echo "Z:${1//\//\\}"; }
# Wine would mirror the Start-menu entries into the desktop's menus under $HOME: outside the
# prefix, so not at all.
export WINEDLLOVERRIDES=winemenubuilder.exe=d

cpack --config "$build/CPackConfig.cmake" -B "$work/packages" >/dev/null
msis=("$work"/packages/lorvane-*-windows-*.msi)
[[ ${#msis[@]} -eq 1 && -f ${msis[0]} ]] || { echo "no single MSI: ${msis[*]}"; exit 1; }
msi=$(wine_path "${msis[0]}")

# 64-bit programs go to Program Files, 32-bit ones to Program Files (x86) of a 64-bit system.
folders=("$prefix/drive_c/Program Files/Lorvane" "$prefix/drive_c/Program Files (x86)/Lorvane")
# A per-machine package (ALLUSERS=1) puts its entries into the all-users Start menu; Wine's msiexec
# puts them into the user's.
start_menus() {
    echo "$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Lorvane"
    for user in "$prefix"/drive_c/users/*; do
        echo "$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Lorvane"
    done
}
mapfile -t menus < <(start_menus)
msiinfo export "${msis[0]}" Property | tr -d '\r' | grep -q $'^ALLUSERS\t1$' ||
    { echo "the MSI is not for the machine (ALLUSERS)"; exit 1; }
for folder in "${folders[@]}" "${menus[@]}"; do
    [[ ! -e $folder ]] || { echo "left from before: $folder"; exit 1; }
done
# The default bench that --simulate makes in the user's data folder is removed afterwards when it
# was not there before.
bench_before=$(find "$prefix/drive_c/users" -path '*/AppData/Local/lorvane/bench' -maxdepth 5 2>/dev/null)

# msiexec's verbose log tells why, when it fails.
msiexec() {  # msiexec /i|/x
    local status=0
    "$wine_run" "$prefix" msiexec "$1" "$msi" /qn /l*v "$(wine_path "$work/msiexec$1.log")" || status=$?
    if ((status != 0)); then
        echo "msiexec $1 failed with status $status:"
        tail -20 "$work/msiexec$1.log" 2>/dev/null | iconv -f UTF-16LE -t UTF-8 2>/dev/null || true
        return 1
    fi
}
msiexec /i
# A failing check still removes the package, so that the prefix is as it was.
trap 'msiexec /x || true; rm -rf "$work"' EXIT
installed=
for folder in "${folders[@]}"; do
    [[ -d $folder ]] && installed=$folder
done
[[ -n $installed ]] || { echo "msiexec installed nothing under Program Files"; exit 1; }
for entry in bin/lorvane.exe bin/lorvane-cli.exe bin/simulator/ZQPORT.dll README-windows.txt \
    LICENSE.txt THIRD-PARTY-NOTICES.txt share/lorvane/bench-template/06-qx62/device.ini \
    "share/lorvane/bench-template/ZOQDRV/QXMULTI/WIN 10&11&2016&2019"; do
    [[ -e $installed/$entry ]] || { echo "not installed: $entry"; exit 1; }
done
[[ ! -e $installed/bin/ZQPORT.dll ]] || { echo "a ZQPORT.dll beside the installed programs"; exit 1; }
menu=
for folder in "${menus[@]}"; do
    [[ -d $folder ]] && menu=$folder
done
for entry in "Lorvane.lnk" "Lorvane on the simulated bench.lnk"; do
    [[ -n $menu && -f $menu/$entry ]] || { echo "no Start-menu entry $entry"; exit 1; }
done

listing=$("$wine_run" "$prefix" "$installed/bin/lorvane-cli.exe" --simulate list | tr -d '\r')
if [[ -z $bench_before ]]; then
    find "$prefix/drive_c/users" -path '*/AppData/Local/lorvane/bench' -maxdepth 5 \
        -exec rm -rf {} + 2>/dev/null || true
fi
grep -q '^  \[5\] QX62 FwVer:6.2  chip type 0x60, configuration supported$' <<<"$listing" || {
    echo "the installed lorvane-cli.exe did not list the simulated bench:"
    echo "$listing"
    exit 1
}

msiexec /x
trap 'rm -rf "$work"' EXIT
for folder in "$installed" "$menu"; do
    [[ ! -e $folder ]] || { echo "left after removal: $folder"; find "$folder" | head; exit 1; }
done
if "$wine_run" "$prefix" reg query 'HKLM\Software\Lorvane' >/dev/null 2>&1; then
    echo "left after removal: HKLM\\Software\\Lorvane"
    exit 1
fi
echo "the MSI installs, its lorvane-cli.exe runs on the simulated bench, and it removes itself whole"
