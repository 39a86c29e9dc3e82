#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Replays every recorded session under tests/data/traces: NAME.jsonl is the trace, NAME.args the
# command's arguments (one a line), NAME.out its standard output and NAME.status its exit status
# as recorded. Each session runs on a bench that holds only the device imported from its trace,
# with the simulator answering from the trace (LORVANE_ZQPORT_REPLAY), and must give the recorded
# output and status without departing from the trace; two sessions that depart are reported.
# Usage: replay-trace-fixtures.sh FIXTURES CLI [RUNNER...]   (RUNNER: wine-run.sh PREFIX)
set -euo pipefail
fixtures=$1 cli=$2
shift 2
runner=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME=$work/data
# Windows writes CR LF line ends to the console; the texts are compared without them.
run() { "${runner[@]}" "$cli" "$@" | tr -d '\r'; }

failures=0
count=0
for trace in "$fixtures"/*.jsonl; do
    name=$(basename "$trace" .jsonl)
    count=$((count + 1))
    bench=$work/$name
    mkdir -p "$bench"
    # The trace by its name in the current folder: a Windows program may take an argument that
    # starts with "/" for an option.
    if ! (cd "$fixtures" && run --bench "$bench" bench import-trace "$name.jsonl" traced >/dev/null); then
        echo "FAILED: $name: the trace does not import"
        failures=$((failures + 1))
        continue
    fi
    mapfile -t arguments <"$fixtures/$name.args"
    status=0
    LORVANE_ZQPORT_REPLAY=$trace run --bench "$bench" "${arguments[@]}" >"$work/$name.out" \
        2>"$work/$name.err" || status=$?
    expected_status=$(<"$fixtures/$name.status")
    if [[ $status != "$expected_status" ]] || ! cmp -s "$work/$name.out" "$fixtures/$name.out"; then
        echo "FAILED: $name: exit status $status (recorded $expected_status)"
        diff "$fixtures/$name.out" "$work/$name.out" | head -20 || true
        head -20 "$work/$name.err"
        failures=$((failures + 1))
    else
        echo "same: $name"
    fi
done
# Sessions that depart from a trace stop with status 86 and say where: a write the read-only
# session never made, and a session that ends before the recorded write came.
departs() {  # departs WHAT TRACE TEXT ARGUMENTS...
    local what=$1 name=$2 text=$3
    shift 3
    local status=0
    LORVANE_ZQPORT_REPLAY=$fixtures/$name.jsonl run --bench "$work/$name" "$@" >/dev/null \
        2>"$work/departure.err" || status=$?
    if [[ $status == 86 ]] && grep -q "$text" "$work/departure.err"; then
        echo "reported: $what"
    else
        echo "NOT REPORTED: $what (exit status $status)"
        cat "$work/departure.err"
        failures=$((failures + 1))
    fi
}
departs "a call the trace does not hold" octal-read "call 5 departs from the trace" \
    --lang zh write --product Other
departs "recorded calls that never came" compact-write-serial "recorded calls never came" \
    --lang zh read

if ((count == 0)); then
    echo "FAILED: no traces in $fixtures"
    exit 1
fi
exit $((failures > 0))
