#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# lorvane-cli.exe under Wine and the Linux lorvane-cli on copies of one bench: read, write, save and
# generate-driver must give the same form, the same record bytes in the chips' memory, the same .cfg
# bytes and the same INF files, with the bench in a folder named in Chinese, a Latin-1 string and a
# .cfg named in Chinese among them. Each program runs from a folder of its own, with its simulator
# where it looks for it, so the driver folders it makes land there.
# Usage: compare-with-linux.sh LINUX-CLI LINUX-ZQPORT WINDOWS-CLI WINDOWS-ZQPORT WINE-RUN PREFIX
set -euo pipefail
linux_cli=$1 linux_zqport=$2 windows_cli=$3 windows_zqport=$4 wine_run=$5 prefix=$6
if [[ ! -x $linux_cli || ! -f $linux_zqport ]]; then
    echo "SKIP: no Linux lorvane-cli at $linux_cli (build the dev preset first)"
    exit 77
fi

work=$(mktemp -d)
# KEEP=1 keeps the work folder for a look afterwards.
trap '[[ -n ${KEEP:-} ]] || rm -rf "$work"' EXIT
mkdir -p "$work/linux/bin" "$work/linux/lib/lorvane/bench" "$work/windows/simulator" \
    "$work/out-linux" "$work/out-windows"
cp "$linux_cli" "$work/linux/bin/"
cp "$linux_zqport" "$work/linux/lib/lorvane/bench/"
cp "$windows_cli" "$work/windows/"
cp "$windows_zqport" "$work/windows/simulator/"

# One language for both: each program's default follows its own system (the locale on Linux, the
# user interface language under Wine).
on_linux() { "$work/linux/bin/lorvane-cli" --bench "$work/台架-linux" --lang zh "$@"; }
# Windows writes CR LF line ends to the console; the texts are compared without them.
on_windows() {
    "$wine_run" "$prefix" "$work/windows/lorvane-cli.exe" --bench "$work/台架-windows" --lang zh "$@" |
        tr -d '\r'
}
failures=0
same() {  # same WHAT FILE-A FILE-B
    if cmp -s "$2" "$3"; then
        echo "same: $1"
    else
        echo "DIFFERENT: $1"
        diff <(od -c "$2") <(od -c "$3") | head -20 || true
        failures=$((failures + 1))
    fi
}

on_linux list >/dev/null  # creates the bench from the template
cp -a "$work/台架-linux" "$work/台架-windows"

# A new driver folder's line, without the program's folder and the local time in its name.
without_folder() {
    sed -E 's#^.*[/\\]((QX[0-9A-Za-z]*Ser|QXMULTI)_)[0-9]{14}$#<program folder>/\1<time>#'
}
# The output folder as each program names files: a Windows path for the Windows one.
windows_out=$(WINEPREFIX=$prefix WINEDEBUG=-all winepath -w "$work/out-windows")

# Each step on both, its output kept; a full-layout chip, a compact one, the octal chip (QX78 pair)
# and a dual chip.
step() {  # step NAME ARGUMENTS...; {out} in an argument is the side's output folder
    local name=$1 output
    shift
    output=$(on_linux "${@//\{out\}/$work/out-linux}" 2>&1 || true)
    # Linux alone gives ports through udev rules: its warning about a vendor ID that the shipped
    # rule does not cover, and the rule line after it, have no Windows counterpart.
    printf '%s\n' "${output//"$work/out-linux"/<out>}" | without_folder |
        sed '/^lorvane-cli: 警告：udev 规则/{N;d}' >"$work/out-linux/$name.txt"
    output=$(on_windows "${@//\{out\}/$windows_out}" 2>&1 || true)
    printf '%s\n' "${output//"$windows_out"/<out>}" | without_folder >"$work/out-windows/$name.txt"
    same "output of $name" "$work/out-linux/$name.txt" "$work/out-windows/$name.txt"
}
step read-full read --port ttyUSB3
step read-compact read --port ttyUSB0
step write-full write --port ttyUSB3 --vid 1A2B --pid 00C7 --product "Cross test" \
    --serial ABCD0041 --auto-sn
step write-compact write --port ttyUSB0 --vid 2B3C --serial 77 --power 250
step write-octal write --port ttyUSB13 --manufacturer "Both sides" --wakeup on
step save-dual save "{out}/dual.cfg" --port ttyUSB5
# Texts and file names beyond ASCII: a Latin-1 string (the chips' strings are Latin-1) and a .cfg
# named in Chinese, saved and loaded again.
step write-latin1 write --port ttyUSB3 --manufacturer "Bäcker"
step save-chinese save "{out}/配置.cfg" --port ttyUSB3
step write-from-chinese write --port ttyUSB3 --from "{out}/配置.cfg"
step generate-single generate-driver --port ttyUSB3 --vid 1A2B --pid 00C7
step generate-octal generate-driver --port ttyUSB13 --vid 3C4D --pid 0E0F

for device in 04-qx76 01-qx71 09-qx78 06-qx62; do
    same "record bytes of $device" "$work/台架-linux/$device/memory.bin" \
        "$work/台架-windows/$device/memory.bin"
done
same ".cfg bytes" "$work/out-linux/dual.cfg" "$work/out-windows/dual.cfg"
same "bytes of the .cfg named in Chinese" "$work/out-linux/配置.cfg" "$work/out-windows/配置.cfg"

# The generated folders (named after the local time of each run) by their INF files.
for kind in 'QX76Ser_*' 'QXMULTI_*'; do
    linux_folder=$(find "$work/linux/bin" -maxdepth 1 -type d -name "$kind" | head -1)
    windows_folder=$(find "$work/windows" -maxdepth 1 -type d -name "$kind" | head -1)
    if [[ -z $linux_folder || -z $windows_folder ]]; then
        echo "DIFFERENT: a driver folder $kind is missing (Linux '$linux_folder', Windows '$windows_folder')"
        failures=$((failures + 1))
        continue
    fi
    while IFS= read -r inf; do
        same "$kind/$inf" "$linux_folder/$inf" "$windows_folder/$inf"
    done < <(cd "$linux_folder" && find . -iname '*.inf' | sort)
done

if ((failures)); then
    echo "$failures difference(s)"
    exit 1
fi
