#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The Windows zip as a user gets it: CPack makes it from the build, it holds the programs, the
# simulator apart in bin\simulator, the bench template, README-windows.txt, LICENSE.txt and the
# third-party notices, and the unpacked lorvane-cli.exe lists a bench through the packaged
# simulator; each program carries its manifest and the window's --version is written where its
# output goes. The notices must cover what the binaries really link: every file of the toolchain
# that a link map names, and every DLL a binary imports that is not Windows' own.
# Usage: check-zip.sh BUILD-FOLDER WINE-RUN PREFIX OBJDUMP
set -euo pipefail
build=$1 wine_run=$2 prefix=$3 objdump=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$work/packages" >/dev/null
zips=("$work"/packages/lorvane-*-windows-*.zip)
[[ ${#zips[@]} -eq 1 && -f ${zips[0]} ]] || { echo "no single zip: ${zips[*]}"; exit 1; }
(cd "$work" && cmake -E tar xf "${zips[0]}")
top="$work/$(basename "${zips[0]}" .zip)"

missing=0
for entry in README-windows.txt LICENSE.txt THIRD-PARTY-NOTICES.txt bin/lorvane.exe bin/lorvane-cli.exe bin/simulator/ZQPORT.dll \
    share/lorvane/bench-template/06-qx62/device.ini share/lorvane/bench-template/ZOQDRV/QX75SER; do
    [[ -e $top/$entry ]] || { echo "missing from the zip: $entry"; missing=1; }
done
# Nothing that would shadow the maker's library beside the programs.
[[ ! -e $top/bin/ZQPORT.dll ]] || { echo "a ZQPORT.dll beside the programs"; missing=1; }
((missing == 0))

notices=$top/THIRD-PARTY-NOTICES.txt
grep -q 'Apache License' "$top/LICENSE.txt" || { echo "LICENSE.txt is not the Apache License"; exit 1; }
# The runtime's own terms: libstdc++ and libgcc under the GCC Runtime Library Exception, the
# mingw-w64 runtime and winpthreads.
for text in 'GCC RUNTIME LIBRARY EXCEPTION' 'mingw-w64-libraries/winpthreads' 'libstdc++.a' \
    'libgcc.a' 'libpthread.a'; do
    grep -qF "$text" "$notices" || { echo "the notices lack $text"; exit 1; }
done
# Every third-party file a link map names is listed in the shipped notices.
while read -r map; do
    while read -r linked; do
        real=$(realpath "$linked")
        [[ $real == "$(realpath "$build")"/* ]] && continue
        grep -qF "  $real" "$notices" || { echo "$(basename "$map"): $real has no notice"; exit 1; }
    done < <(sed -n -e 's/^\(\/[^(]*\.a\)(.*/\1/p' -e 's/^LOAD \(\/.*\.o\)$/\1/p' "$map" | sort -u)
done < <(find "$build/bin" -name '*.exe.map' -o -name '*.dll.map')
# Every DLL a shipped binary imports is Windows' own (one of the prefix's system DLLs) or ships
# beside it with a notice.
while read -r binary; do
    while read -r dll; do
        if find "$prefix/drive_c/windows/system32" "$prefix/drive_c/windows/syswow64" \
            -maxdepth 1 -iname "$dll" 2>/dev/null | grep -q .; then
            continue
        fi
        [[ -e $(dirname "$binary")/$dll ]] && grep -qiF "$dll" "$notices" ||
            { echo "$(basename "$binary") imports $dll, neither a system DLL nor shipped with a notice"; exit 1; }
    done < <("$objdump" -p "$binary" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr -d '\r')
done < <(find "$top" -iname '*.exe' -o -iname '*.dll')

# The rights each program asks for, in the manifest it carries: the window administrator rights, the
# command-line tool those of whoever starts it.
manifest_holds() { grep -qa -- "$2" "$top/bin/$1" || { echo "$1's manifest lacks $2"; missing=1; }; }
manifest_holds lorvane.exe 'level="requireAdministrator"'
manifest_holds lorvane-cli.exe 'level="asInvoker"'
manifest_holds lorvane-cli.exe '<longPathAware xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">true'
((missing == 0))

# The window's --version reaches a redirection (the file Wine's output goes to).
version=$("$wine_run" "$prefix" "$top/bin/lorvane.exe" --version | tr -d '\r' | sed -n 1p)
[[ $version == "lorvane 1.1" ]] || { echo "lorvane.exe --version said: $version"; exit 1; }

listing=$("$wine_run" "$prefix" "$top/bin/lorvane-cli.exe" --bench "$work/bench" list | tr -d '\r')
grep -q '^  \[5\] QX62 FwVer:6.2  chip type 0x60, configuration supported$' <<<"$listing" || {
    echo "the packaged lorvane-cli.exe did not list the bench:"
    echo "$listing"
    exit 1
}
echo "the zip holds what it should and its lorvane-cli.exe runs on a bench"
