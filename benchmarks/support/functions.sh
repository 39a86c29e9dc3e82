# SPDX-License-Identifier: Apache-2.0
# Shell functions for the whole-command figures; sourced by benchmarks/*/figures.sh.
# Each figure is a table row like those FigureMain prints for the in-process figures, with the
# processor times and their ratio beside the wall times:
#   | Figure | Time | Floor | Floor time | Ratio | CPU ratio |
# Needs LORVANE_BENCHMARK_BIN (the build's bin folder) and LORVANE_BENCHMARK_RUNS.

# measure PROGRAM ARGS...: "MEDIAN_MS PEAK_KB CPU_MS", or nothing when a run failed.
measure() {
    "$LORVANE_BENCHMARK_BIN/lorvane-command-timer" "$LORVANE_BENCHMARK_RUNS" "$@" || true
}

figure_header() {
    printf '\n| Figure | Time (CPU), peak memory | Floor | Floor time (CPU) | Ratio | CPU ratio |\n'
    printf '|---|---|---|---|---|---|\n'
}

# figure_row NAME "MS KB CPU" FLOOR-NAME "MS KB CPU": the figure's times, its floor's and their
# ratios; a figure whose command failed says so instead of a time.
figure_row() {
    local name=$1 own=$2 floor_name=$3 floor=$4
    if [[ -z $own ]]; then
        printf '| %s | failed | %s | | | |\n' "$name" "$floor_name"
        return
    fi
    awk -v name="$name" -v own="$own" -v floor_name="$floor_name" -v floor="$floor" 'BEGIN {
        split(own, o, " "); split(floor, f, " ");
        printf "| %s | %.1f ms (%.1f), %.1f MB | %s | %.1f ms (%.1f) | %.2f× | %.2f× |\n",
            name, o[1], o[3], o[2] / 1024, floor_name, f[1], f[3], o[1] / f[1], o[3] / f[3] }'
}

# bench_of DEVICES FOLDER: a bench of that many dual-port QX62 devices (the template's 06-qx62 with
# its own serial and port names) and the template's driver packages.
bench_of() {
    local devices=$1 folder=$2 template=$LORVANE_SOURCE_DIR/data/bench-template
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
        sed -e "s/^Serial=.*/Serial=6C413$(printf '%05d' "$device")/" \
            -e "s/ttyUSB5/$first/g" -e "s/ttyUSB6/$second/g" \
            "$template/06-qx62/device.ini" >"$folder/$name/device.ini"
    done
}

# filler_lines BYTES LINE: LINE with CR LF, repeated for at most BYTES bytes.
filler_lines() {
    awk -v bytes="$1" -v line="$2" 'BEGIN {
        line = line "\r\n"
        for (count = int(bytes / length(line)); count > 0; --count) printf "%s", line }'
}
