#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# scripts/test-windows-dialog.sh PRESET: lorvane.exe of the Windows build PRESET (windows-x64 or
# windows-x86) under Wine on a virtual X display (Xvfb), on a fresh copy of the bench template. It
# must start on the bench, show the chip that lorvane-cli of the dev build selects (the last one),
# and Write must change that chip: lorvane-cli then reads the serial that was typed into the dialog,
# with every other field as it was. A click into the product ID edit shows its field help (English:
# Wine's system language is not Chinese, PRC), a click into the dump pane empties the help pane.
# Unplugging a device of the maker (moving its folder away) rebuilds the tree without it. The
# toolbar's device-manager button opens the Devices window, which lists every bench device as its
# description gives it, its ports indented under it; opened again after the unplug, without the
# unplugged device. Told that it is now on a monitor of 144 DPI (150 %), the dialog takes the
# suggested size and its controls, font and toolbar grow by half, the tree clear of the toolbar.
# Both builds must exist (scripts/test.sh makes them).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
preset=${1:?usage: test-windows-dialog.sh windows-x64|windows-x86}
build=$root/build/$preset
cli=$root/build/dev/bin/lorvane-cli
new_serial=WINE0001

work=$(mktemp -d)
# shellcheck source=scripts/windows-display.sh
source "$root/scripts/windows-display.sh"
bench=$work/bench
cp -r "$root/data/bench-template" "$bench"

fail() {
    echo "test-windows-dialog.sh ($preset): $*" >&2
    [[ -f $work/report.txt ]] && sed 's/^/  dialog: /' "$work/report.txt" >&2
    exit 1
}

# The form as lorvane-cli reads it, one "label: text" line a field.
"$cli" --bench "$bench" read >"$work/before.txt"
field() { sed -n "s/^\(\[.\] \)\?$1: //p" "$2"; }
last_device=$("$cli" --bench "$bench" --lang en list | sed -n 's/^  \[[0-9]*\] \(.*\)  chip type.*/\1/p' | tail -n1)

# The system language (which picks the field help's language) is Wine's for the C locale: English.
# The prefix's Wine may still run from the test programs, started without a display: a window
# program that joins it gets no display and ends before its window exists. It is stopped first.
WINEPREFIX=$build/wine-prefix wineserver -k 2>/dev/null || true
LC_ALL=C.UTF-8 "$root/cmake/windows/wine-run.sh" "$build/wine-prefix" "$build/bin/lorvane-dialog-driver.exe" \
    "$(wine_path "$build/bin/lorvane.exe")" "$(wine_path "$bench")" "$(wine_path "$work/report.txt")" \
    --lang zh --click 1009 --click 1002 --write-serial "$new_serial" --devices 设备管理 \
    --unplug 10-qx70 --dpi-change 144 ||
    fail "the driver failed"
# The unplugged device comes back for lorvane-cli's reading below.
mv "$bench/.unplugged-10-qx70" "$bench/10-qx70"

# The Devices window's rows as the bench's descriptions give them, but those of the devices
# named: a device's row (indent 0; name, manufacturer, instance ID, port, driver), then one
# row (indent 1) a port.
ini_value() { sed -n "/^\[$2\]/,/^\[/s/^$3=//p" "$1" | tr -d '\r' | head -n1; }
devices_rows() {
    local folder ini service port
    for folder in "$bench"/[0-9]*; do
        [[ " $* " == *" $(basename "$folder") "* ]] && continue
        ini=$folder/device.ini
        service=$(ini_value "$ini" Device Service)
        printf '0|%s||USB\\VID_%s&PID_%s\\%s||%s\n' "$(ini_value "$ini" Device ChipName)" \
            "$(ini_value "$ini" Device VendorId)" "$(ini_value "$ini" Device ProductId)" \
            "$(ini_value "$ini" Device Serial)" "$service"
        for port in $(sed -n 's/^\[\(Port[0-9]*\)\].*/\1/p' "$ini"); do
            printf '1|%s|||%s|%s\n' "$(ini_value "$ini" "$port" FriendlyName)" \
                "$(ini_value "$ini" "$port" Name)" "$service"
        done
    done
}
diff <(devices_rows) <(sed -n 's/^devices=//p' "$work/report.txt") >&2 ||
    fail "the Devices window does not list the bench's devices"
diff <(devices_rows 10-qx70) <(sed -n 's/^devices-after-unplug=//p' "$work/report.txt") >&2 ||
    fail "the Devices window opened again does not list the bench without the unplugged device"

expect() {
    grep -qxF "$1=$2" "$work/report.txt" || fail "expected $1=$2"
}
expect selected "$last_device"
expect vid "$(field 'Vendor ID 0x' "$work/before.txt")"
expect pid "$(field 'Product ID 0x' "$work/before.txt")"
expect serial "$(field 'Serial String' "$work/before.txt")"
expect status "操作状态:读取配置成功"
expect status-after-write "操作状态:写入配置成功"
expect help-after-click-1009 "USB vendor ID and product ID of the chip. Changing to a custom VID and/or PID will require the .inf files within the Windows driver to be changed in order to install the device.For Linux, the new ID should be added to the list of IDs supported by the driver. If customers only use the built-in CDC driver, there is no need to modify the driver."
expect help-after-click-1002 ""
expect exit 0
# Unplugging a device of the maker (its bench folder moved away) rebuilt the tree with fewer items.
before=$(sed -n 's/^tree-items-before-unplug=//p' "$work/report.txt")
after=$(sed -n 's/^tree-items-after-unplug=//p' "$work/report.txt")
((after > 0 && after < before)) || fail "the tree did not follow the unplug"
grep -q '^caption=Lorvane — 模拟台 ' "$work/report.txt" || fail "the caption does not name the bench"
# At 144 DPI: the suggested window, and half as much again (within the rounding of a font's
# metrics for the combo box's field).
expect dpi-window "$(sed -n 's/^dpi-suggested=//p' "$work/report.txt")"
grown_by_half() {
    local before after
    before=$(sed -n "s/^$1-before=//p" "$work/report.txt")
    after=$(sed -n "s/^$1-after=//p" "$work/report.txt")
    ((before > 0 && after * 100 >= before * $2 && after * 100 <= before * $3)) ||
        fail "$1 went from $before to $after pixels at 144 DPI"
}
grown_by_half read-button-width 145 155
grown_by_half toolbar-button-height 145 155
grown_by_half combo-height 125 175
expect tree-below-toolbar-after 1

# The chip as lorvane-cli reads it now: the new serial, everything else as before.
"$cli" --bench "$bench" read >"$work/after.txt"
[[ $(field 'Serial String' "$work/after.txt") == "$new_serial" ]] || fail "the chip's serial did not change"
diff <(grep -v '^\(\[.\] \)\?Serial String: \|^[0-9A-F]0: ' "$work/before.txt") \
    <(grep -v '^\(\[.\] \)\?Serial String: \|^[0-9A-F]0: ' "$work/after.txt") >&2 ||
    fail "the write changed more than the serial"
echo "test-windows-dialog.sh ($preset): passed"
