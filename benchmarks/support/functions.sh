# SPDX-License-Identifier: Apache-2.0
# Shell functions for the whole-command figures; sourced by benchmarks/*/figures.sh.
# Each figure is a table row like those FigureMain prints for the in-process figures, with the
# processor times and their ratio beside the wall times:
#   | Figure | Time (CPU), peak memory | Floor | Floor time (CPU), peak memory | Ratio | CPU ratio |
# A figure and its floor run in pairs, one after the other, and each ratio is the median of the
# pairs' ratios (lorvane-command-timer). Needs LORVANE_BENCHMARK_BIN (the build's bin folder) and
# LORVANE_BENCHMARK_RUNS (the pairs).

figure_header() {
    printf '\n| Figure | Time (CPU), peak memory | Floor | Floor time (CPU), peak memory | Ratio | CPU ratio |\n'
    printf '|---|---|---|---|---|---|\n'
}

# figure_row NAME FLOOR-NAME FIGURE-COMMAND... --floor FLOOR-COMMAND...: the figure's times, its
# floor's and their ratios; a figure whose command (or floor) failed says so instead of a time.
figure_row() {
    local name=$1 floor_name=$2
    shift 2
    local times
    times=$("$LORVANE_BENCHMARK_BIN/lorvane-command-timer" "$LORVANE_BENCHMARK_RUNS" "$@" || true)
    if [[ -z $times ]]; then
        printf '| %s | failed | %s | | | |\n' "$name" "$floor_name"
        return
    fi
    awk -v name="$name" -v floor_name="$floor_name" -v times="$times" 'BEGIN {
        split(times, t, " ");
        printf "| %s | %.1f ms (%.1f), %.1f MB | %s | %.1f ms (%.1f), %.1f MB | %.2f× | %.2f× |\n",
            name, t[1], t[3], t[2] / 1024, floor_name, t[4], t[6], t[5] / 1024, t[7], t[8] }'
}

# instructions COMMAND...: the instructions the command runs, dynamic loader included, as
# callgrind counts them (one run; the count hardly changes from run to run); nothing when it
# failed.
instructions() {
    local log
    log=$(mktemp)
    if valgrind --tool=callgrind --callgrind-out-file=/dev/null --log-file="$log" "$@" \
        >/dev/null 2>&1; then
        sed -n 's/.*refs: *\([0-9,]*\).*/\1/p' "$log" | tr -d ,
    fi
    rm -f "$log"
}

instructions_header() {
    printf '\n| Figure | Instructions | Floor | Floor instructions | Ratio |\n'
    printf '|---|---|---|---|---|\n'
}

# instructions_row NAME FLOOR-NAME FIGURE-COMMAND... --floor FLOOR-COMMAND...
instructions_row() {
    local name=$1 floor_name=$2
    shift 2
    local figure=() floor=()
    while (($#)) && [[ $1 != --floor ]]; do
        figure+=("$1")
        shift
    done
    shift
    floor=("$@")
    local own base
    own=$(instructions "${figure[@]}")
    base=$(instructions "${floor[@]}")
    if [[ -z $own || -z $base ]]; then
        printf '| %s | failed | %s | | |\n' "$name" "$floor_name"
        return
    fi
    awk -v name="$name" -v floor_name="$floor_name" -v own="$own" -v base="$base" 'BEGIN {
        printf "| %s | %.2f M | %s | %.2f M | %.2f× |\n", name, own / 1e6, floor_name, base / 1e6,
            own / base }'
}

# bench_of DEVICES FOLDER [WRITE-DELAY-MS]: a bench of that many dual-port QX62 devices (the
# template's 06-qx62 with its own serial and port names, and the write delay of a slow chip when
# given) and the template's driver packages.
bench_of() {
    local devices=$1 folder=$2 delay=${3:-} template=$LORVANE_SOURCE_DIR/data/bench-template
    mkdir -p "$folder"
    cp -r "$template/ZOQDRV" "$folder/"
    local device name first second
    for ((device = 0; device < devices; ++device)); do
        name=$(printf '%02d-qx62' "$device")
        first=ttyUSB$((2 * device))
        second=ttyUSB$((2 * device + 1))
        mkdir "$folder/$name"
        cp "$template/06-qx62/memory.bin" "$folder/$name/"
        touch "$folder/$name/$first" "$folder/$name/$second"
        # The template's two port names become marks first, so that a new name that equals the
        # other template name (ttyUSB6 for device 3) is not replaced again.
        sed -e "s/^Serial=.*/Serial=6C413$(printf '%05d' "$device")/" \
            -e 's/ttyUSB5/@first@/g' -e 's/ttyUSB6/@second@/g' \
            -e "s/@first@/$first/g" -e "s/@second@/$second/g" \
            ${delay:+-e "/^\[Device\]/a WriteDelay=$delay\r"} \
            "$template/06-qx62/device.ini" >"$folder/$name/device.ini"
        grep -qE "^Name=$first"$'\r?$' "$folder/$name/device.ini" &&
            grep -qE "^Name=$second"$'\r?$' "$folder/$name/device.ini" || {
            echo "bench_of: $folder/$name/device.ini does not name $first and $second" >&2
            return 1
        }
    done
}

# filler_lines BYTES LINE: LINE with CR LF, repeated for at most BYTES bytes.
filler_lines() {
    awk -v bytes="$1" -v line="$2" 'BEGIN {
        line = line "\r\n"
        for (count = int(bytes / length(line)); count > 0; --count) printf "%s", line }'
}
