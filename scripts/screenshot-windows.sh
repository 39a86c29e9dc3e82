#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# scripts/screenshot-windows.sh [PRESET]: a picture of lorvane.exe of the Windows build PRESET
# (default windows-x64) under Wine on a virtual X display, started on a fresh copy of the bench
# template, into docs/screenshot-windows.png. The build must exist (cmake --build --preset PRESET).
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
