#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs lorvane-cli and lorvane-bench with apt into a throwaway Debian 12 root and uses them there
# as a technician would, as a normal user and as root:
#   - `lorvane-cli --simulate list` lists the simulated bench made from the installed template;
#   - `lorvane-cli list` on the real system finds no maker's port library and says so: the
#     installed simulator is never loaded by accident;
#   - `generate-driver` puts its new folder under the user's ~/.local/share/lorvane/drivers, never
#     beside the installed program;
#   - a production station passes a chip on the default store (SOCI's SQLite back end installed).
# Usage (as root): throwaway-root-install.sh WORK-FOLDER PACKAGE-FOLDER
# The base root (debootstrap --variant=minbase bookworm from Debian's package registry) is made once
# in WORK-FOLDER and copied for each run, so that every run starts from a fresh system.
set -euo pipefail
work=$1
packages=$2
base=$work/debian12
run=$work/run
mirror=http://deb.debian.org/debian

if [[ ! -e $base/.complete ]]; then
    rm -rf "$base"
    mkdir -p "$work"
    echo "debootstrap: Debian 12 minbase into $base"
    if ! debootstrap --variant=minbase bookworm "$base" "$mirror" >"$work/debootstrap.log" 2>&1; then
        tail -20 "$work/debootstrap.log"
        exit 1
    fi
    touch "$base/.complete"
fi

rm -rf "$run"
cp -a "$base" "$run"
trap 'rm -rf "$run"' EXIT
cp "$packages"/lorvane-cli_*.deb "$packages"/lorvane-bench_*.deb "$run/tmp/"

# A command inside the root, with a /proc of its own (the programs find their folder through
# /proc/self/exe) that goes away with the command.
inside() {
    unshare --mount --pid --fork --mount-proc="$run/proc" chroot "$run" "$@"
}
as_technician() {
    inside su - technician -c "$1"
}
fail() {
    echo "throwaway root: $*" >&2
    exit 1
}

inside sh -c 'DEBIAN_FRONTEND=noninteractive apt-get install -y -q /tmp/*.deb' >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log"; fail "apt-get install of the packages failed"; }
inside useradd --create-home technician
# The package makes the system group that the udev rule gives the ports to; a station's user joins
# it as the README says.
inside getent group lorvane >/dev/null || fail "the package made no group lorvane"
inside usermod -aG lorvane technician || fail "technician cannot join the group lorvane"
[[ $(as_technician 'id -nG') == *lorvane* ]] || fail "technician is not in the group lorvane"
echo "group lorvane made by the package; technician joined it"

list=$(as_technician 'lorvane-cli --simulate list') || fail "lorvane-cli --simulate list failed: $list"
[[ $list == *"ZOQ USB=>SerialPort"* && $list == *"[0] "* ]] || fail "no devices listed: $list"
echo "lorvane-cli --simulate list as a normal user: $(grep -c FwVer <<<"$list") devices"

if real=$(as_technician 'lorvane-cli --lang en list' 2>&1); then
    fail "the real system loaded a port library: $real"
fi
[[ $real == *"cannot load the port library libzqport.so"* && $real == *"--simulate"* ]] ||
    fail "unclear real-system failure: $real"
echo "lorvane-cli list on the real system: $real"

generate='lorvane-cli --simulate --json generate-driver --port ttyUSB5 --vid 1234 --pid 0001'
for user in technician root; do
    home=$(inside su - "$user" -c 'printf %s "$HOME"')
    report=$(inside su - "$user" -c "$generate") || fail "generate-driver as $user failed: $report"
    [[ $report == *"\"folder\": \"$home/.local/share/lorvane/drivers/"* ]] ||
        fail "generate-driver as $user put its folder elsewhere: $report"
done
echo "generate-driver as a normal user and as root: under ~/.local/share/lorvane/drivers"

# The production store's SQLite back end is loaded by name at run time: the package's dependency
# must have brought it. The template's sixth chip is the first QX62 (the five before it fail as
# another family, so the exit status is 1).
station='lorvane-cli --simulate save golden.cfg --port ttyUSB5 --force >/dev/null &&
    lorvane-cli job create line3 --from golden.cfg --serial-prefix LN3 --serial-first 0 --serial-width 4 &&
    timeout 60 lorvane-cli --simulate produce line3 --include-present --count 6'
produced=$(as_technician "$station" 2>&1) || true
[[ $produced == *"PASS LN30000"* ]] || fail "the station passed no chip: $produced"
echo "produce as a normal user, on the default SQLite store: $(grep -m1 '^PASS' <<<"$produced")"
