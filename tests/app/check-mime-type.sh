#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The .cfg MIME type as the desktop installs it: update-mime-database takes the package's file
# without complaint and lists the type with its glob and magic, and the desktop entry opens the
# type's files (MimeType and a %f in Exec). Arguments: the MIME file, the desktop entry.
set -euo pipefail
mime_file=$1
desktop=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/mime/packages"
cp "$mime_file" "$root/mime/packages/lorvane.xml"
messages=$(update-mime-database -V "$root/mime" 2>&1)
if grep -qi "error\|warning\|invalid" <<<"$messages"; then
    echo "update-mime-database: $messages"
    exit 1
fi
grep -q '^\*\.cfg$\|:application/x-lorvane-cfg:\*\.cfg$' "$root/mime/globs2" || { echo "no *.cfg glob"; exit 1; }
grep -q 'application/x-lorvane-cfg' "$root/mime/magic" || { echo "no magic"; exit 1; }
grep -qx 'MimeType=application/x-lorvane-cfg;' "$desktop" || { echo "no MimeType in $desktop"; exit 1; }
grep -qx 'Exec=lorvane %f' "$desktop" || { echo "the entry does not take the file"; exit 1; }
echo "1 passed, 0 failed"
