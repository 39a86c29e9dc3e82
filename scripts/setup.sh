#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs the Debian packages that are missing (and only those), then configures and builds the
# given CMake preset (default: dev); a Windows preset with the store's libraries, which it builds
# once. The run preset (the programs without the tests) needs only scripts/packages.txt; every
# other preset scripts/test-packages.txt too. Safe to run again: with
# everything in place it only builds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
preset=${1:-dev}

lists=("$root/scripts/packages.txt")
[[ $preset == run ]] || lists+=("$root/scripts/test-packages.txt")
missing=()
while read -r package; do
    [[ -z $package || $package == \#* ]] && continue
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ $status == "install ok installed" ]] || missing+=("$package")
done < <(cat "${lists[@]}")

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    as_root=()
    ((EUID == 0)) || as_root=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    # Packages named with an architecture (wine32:i386) need it known to dpkg; adding it twice
    # changes nothing.
    for architecture in $(printf '%s\n' "${missing[@]}" | sed -n 's/^[^:]*://p' | sort -u); do
        "${as_root[@]}" dpkg --add-architecture "$architecture"
    done
    "${as_root[@]}" apt-get update -qq -o DPkg::Lock::Timeout=900
    "${as_root[@]}" apt-get install -y -qq -o DPkg::Lock::Timeout=900 --no-install-recommends "${missing[@]}"
fi

cd "$root"
# The Windows builds link the production store's libraries, built once for each architecture from
# Debian's source packages into a cache folder (a rerun with nothing changed returns at once).
configure=()
case $preset in
windows-x64) configure=(-DLORVANE_WINDOWS_STORE="$("$root/scripts/build-windows-store-libraries.sh" x86_64)") ;;
windows-x86) configure=(-DLORVANE_WINDOWS_STORE="$("$root/scripts/build-windows-store-libraries.sh" i686)") ;;
esac
cmake --preset "$preset" "${configure[@]}" >/dev/null
cmake --build --preset "$preset"
