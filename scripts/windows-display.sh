# SPDX-License-Identifier: Apache-2.0
# Sourced by the scripts that show a program on a virtual display (lorvane.exe under Wine, the
# desktop program's X test): starts Xvfb on a free display of its own, exports DISPLAY, and stops
# that server when the sourcing script exits. Needs $work, a
# folder of the sourcing script's own.
xvfb_ready=$work/xvfb-display
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$xvfb_ready" >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 100); do
    [[ -s $xvfb_ready ]] && break
    sleep 0.1
done
[[ -s $xvfb_ready ]] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$xvfb_ready")

# A Linux path as Wine's drive Z: names it.
wine_path() {
    local path=${1//\//\\}
    echo "Z:$path"
}
