#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Sets everything up (scripts/setup.sh), runs the whole test suite (with a throwaway PostgreSQL
# server, scripts/with-postgresql.sh; then the two Windows builds, whose tests run under Wine, each
# with a server of its own),
# runs the core, platform, store and CLI suites under the address and undefined-behaviour
# sanitizers (the asan preset) and the production station's threaded tests under the thread
# sanitizer (the tsan preset), fuzzes each parser for a short while (the fuzz preset;
# scripts/fuzz.sh fuzzes longer), then builds the Debian packages and checks them
# (scripts/test-packages.sh); fails when a test fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" dev
cd "$root"
# The production store's PostgreSQL tests need a server: a throwaway one runs for the suite.
"$root/scripts/with-postgresql.sh" ctest --preset dev
for preset in windows-x64 windows-x86; do
    "$root/scripts/setup.sh" "$preset"
    # With a server of its own, for the Windows station beside a Linux one on one job.
    "$root/scripts/with-postgresql.sh" ctest --preset "$preset"
    # lorvane.exe under Wine on a virtual X display, checked against lorvane-cli of the dev build.
    "$root/scripts/test-windows-dialog.sh" "$preset"
    # Its Production window driven with real X input, a station on SQLite on the bench.
    "$root/scripts/test-windows-production.sh" "$preset"
done
for preset in asan tsan; do
    "$root/scripts/setup.sh" "$preset"
    ctest --preset "$preset"
done
"$root/scripts/setup.sh" fuzz
ctest --preset fuzz
"$root/scripts/test-packages.sh"
