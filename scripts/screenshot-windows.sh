#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# scripts/screenshot-windows.sh [PRESET]: pictures of lorvane.exe of the Windows build PRESET
# (default windows-x64) under Wine on a virtual X display, each started on a fresh copy of the
# bench template: the main window into docs/screenshot-windows.png, and its Production window after
# its station has programmed two chips that arrived into docs/production-windows.png. The build must
# exist (cmake --build --preset PRESET), and the dev build's lorvane-cli.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
preset=${1:-windows-x64}
build=$root/build/$preset
prefix=$build/wine-prefix
work=$(mktemp -d)
# shellcheck source=scripts/windows-display.sh
source "$root/scripts/windows-display.sh"
cp -r "$root/data/bench-template" "$work/bench"

wine_run() { "$root/cmake/windows/wine-run.sh" "$prefix" "$@"; }
# A Wine of the prefix still running without a display (after the test programs) would give the
# dialog none: it is stopped first.
WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
# Chinese glyphs: the dialog's fonts fall back to WenQuanYi Micro Hei.
for font in Tahoma "Liberation Sans" "MS Shell Dlg"; do
    wine_run reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
        /v "$font" /t REG_MULTI_SZ /d 'wqy-microhei.ttc,WenQuanYi Micro Hei' /f >/dev/null
done
# A Wine desktop window of its own draws the dialog's frame and caption (Xvfb has no window
# manager).
wine_run explorer /desktop=lorvane,960x640 "$build/bin/lorvane-dialog-driver.exe" \
    "$(wine_path "$build/bin/lorvane.exe")" "$(wine_path "$work/bench")" \
    "$(wine_path "$work/report.txt")" --lang zh \
    --screenshot "$(wine_path "$root/docs/screenshot-windows.png")"
grep -q '^exit=0$' "$work/report.txt" || { cat "$work/report.txt" >&2; exit 1; }
echo "docs/screenshot-windows.png"

# The Production window: a job made from a QX62's golden profile, the station started with F5,
# the QX62 and a second one (a copy with a serial and ports of its own) plugged in while it waits,
# so that a tile shows each socket.
cli=$root/build/dev/bin/lorvane-cli
bench=$work/production-bench
store=$work/production.db
cp -r "$root/data/bench-template" "$bench"
"$cli" --bench "$bench" save "$work/golden.cfg" --port ttyUSB5 >/dev/null
"$cli" --bench "$bench" bench unplug 06-qx62 >/dev/null
second=$work/12-qx62
cp -r "$root/data/bench-template/06-qx62" "$second"
mv "$second/ttyUSB5" "$second/ttyUSB30"
mv "$second/ttyUSB6" "$second/ttyUSB31"
sed -i 's/^Serial=.*/Serial=6C41300999/; s/ttyUSB5/ttyUSB30/g; s/ttyUSB6/ttyUSB31/g' "$second/device.ini"
wine_run "$build/bin/lorvane-cli.exe" job create LN3 --from "$(wine_path "$work/golden.cfg")" \
    --serial-prefix LN3 --serial-first 0 --serial-width 4 --store "$(wine_path "$store")" >/dev/null
passed() {
    wine_run "$build/bin/lorvane-cli.exe" --json job show LN3 --store "$(wine_path "$store")" |
        grep -Eq '"passed": ?2\b'
}
WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
wine_run explorer /desktop=production,1000x780 "$build/bin/lorvane.exe" \
    --bench "$(wine_path "$bench")" --store "$(wine_path "$store")" --lang zh --production \
    --station line-3 --operator Li >/dev/null 2>&1 &
program=$!
desktop=
for _ in $(seq 60); do
    desktop=$(xdotool search --onlyvisible --name '^production' | head -n1) && [[ -n $desktop ]] && break
    sleep 0.5
done
[[ -n $desktop ]] || { echo "the Production window did not open" >&2; exit 1; }
sleep 3
xdotool windowfocus --sync "$desktop"
xdotool key F5
sleep 2
"$cli" --bench "$bench" bench plug 06-qx62 >/dev/null
mv "$second" "$bench/12-qx62"
for _ in $(seq 60); do
    passed && break
    sleep 0.5
done
passed || { echo "the station did not program the two chips" >&2; exit 1; }
sleep 2
import -window "$desktop" "$root/docs/production-windows.png"
WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
wait "$program" 2>/dev/null || true
echo "docs/production-windows.png"
