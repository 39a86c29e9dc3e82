#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The bash completion of lorvane-cli, run as bash runs it on Tab: commands, options (--any-family
# among them), and the ports and device indexes that the program lists on the bench the command
# line names. Arguments: the lorvane-cli program, the completion file.
set -euo pipefail
program=$1
completion=$2
bench=$(mktemp -d)
trap 'rm -rf "$bench"' EXIT
source /usr/share/bash-completion/bash_completion
source "$completion"

# The completions of the last word.
completions() {
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _lorvane_cli
    echo "${COMPREPLY[*]}"
}
failures=0
expect() {
    local wanted=$1
    shift
    local got
    got=$(completions "$@")
    if [[ $got != "$wanted" ]]; then
        echo "FAIL: ${*:2}: wanted '$wanted', got '$got'"
        failures=$((failures + 1))
    fi
}

expect "verify" "$program" ve
expect "udev-rule" "$program" ude
expect "--any-family" "$program" write --any
expect "--keep-serial" "$program" write --kee
expect "--against" "$program" verify --ag
expect "ttyUSB0" "$program" --bench "$bench/b" read --port ttyUSB0
expect "ttyUSB2 ttyUSB20 ttyUSB21 ttyUSB22 ttyUSB23" "$program" --bench "$bench/b" write --port ttyUSB2
expect "1 10 11" "$program" --bench "$bench/b" read --device 1
# A value that no listed device has completes to nothing.
expect "" "$program" --bench "$bench/b" read --port ttyS
echo "$((9 - failures)) passed, $failures failed"
((failures == 0))
