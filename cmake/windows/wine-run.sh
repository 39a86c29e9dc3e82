#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# wine-run.sh PREFIX PROGRAM [ARGUMENTS...]: runs a Windows program under Wine in the build's own
# prefix, which it creates on first use. CMake's cross-compiling emulator for the Windows build:
# ctest lists and runs the test programs through it. Nothing of the user's ~/.wine is touched.
set -euo pipefail
export WINEPREFIX=$1
shift
export WINEDEBUG=-all
{
    # One creator at a time: ctest starts several test programs at once.
    flock 9
    if [[ ! -e $WINEPREFIX/.lorvane-ready ]]; then
        rm -rf "$WINEPREFIX"
        # No display: the prefix needs none, and a test program opens no window.
        DISPLAY= wineboot -i </dev/null >/dev/null 2>&1
        # A crash ends the program with a failure instead of starting the debugger.
        wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' \
            /v Debugger /t REG_SZ /d none /f </dev/null >/dev/null 2>&1
        wineserver -w
        touch "$WINEPREFIX/.lorvane-ready"
    fi
} 9>"$WINEPREFIX.lock"
# Now and then, on a busy machine, Wine fails to start the program at all ("ShellExecuteEx failed:
# Internal error") while its server comes or goes, or its own loader process dies of a segmentation
# fault (status 139) after the program has ended; the program is then run again. The program's own
# failures are not: a crash of the program is an exception that Wine reports with another status.
# The output goes into files, not pipes: Wine's own services inherit them and outlive the program.
output=$(mktemp)
errors=$(mktemp)
trap 'rm -f "$output" "$errors"' EXIT
for attempt in 1 2 3; do
    status=0
    wine "$@" >"$output" 2>"$errors" || status=$?
    cat "$output"
    cat "$errors" >&2
    if ((status != 139)) && ! grep -q 'ShellExecuteEx failed: Internal error' "$output" "$errors"; then
        exit "$status"
    fi
    echo "wine-run.sh: Wine itself failed (status $status, attempt $attempt); running again" >&2
done
exit "$status"
