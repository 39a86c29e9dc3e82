#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds the Debian packages from the dev build (scripts/setup.sh builds it) and checks them:
# lintian on the three packages, appstreamcli on the AppStream metadata, then an installation of
# lorvane-cli and lorvane-bench into a throwaway Debian 12 root (scripts/throwaway-root-install.sh,
# as root), where the installed programs run as a normal user.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/dev
packages=$build/packages
cd "$root"

echo "== Debian packages"
rm -rf "$packages"
cpack --preset dev >"$build/cpack.log" 2>&1 || { cat "$build/cpack.log"; exit 1; }
ls "$packages"/*.deb

echo "== lintian"
# Info-level tags are explained in packaging/README.md; errors and warnings fail the test.
lintian --fail-on error,warning "$packages"/*.deb 2> >(grep -v 'running with root privileges' >&2)

echo "== AppStream metadata"
appstreamcli validate --no-net "$build/packaging/org.lorvane.Lorvane.metainfo.xml"

echo "== installation into a throwaway Debian 12 root"
as_root=()
((EUID == 0)) || as_root=(sudo)
"${as_root[@]}" "$root/scripts/throwaway-root-install.sh" "$build/throwaway-root" "$packages"
