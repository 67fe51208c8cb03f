#!/usr/bin/env bash
# Screenshot of the main window as it starts: the program itself under Xvfb,
# the whole virtual screen grabbed once the window is mapped.
# Usage: tools/screenshot.sh [OUTPUT.png] [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-screenshots/start.png}"
build="${2:-build}"
case "$out" in /*) ;; *) out="$PWD/$out" ;; esac
mkdir -p "$(dirname "$out")"

if [ ! -f "$build/build.ninja" ]; then
    cmake -S . -B "$build" -G Ninja >/dev/null
fi
ninja -C "$build" zorvan >/dev/null

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
cat >"$tmp/grab.sh" <<'GRAB'
#!/usr/bin/env bash
set -euo pipefail
bin="$1"; out="$2"
"$bin" &
pid=$!
# Wait for the window to be mapped and painted, then grab the screen.
for _ in $(seq 100); do
    if xwininfo -root -tree 2>/dev/null | grep -q 'сканер Zorvan'; then break; fi
    kill -0 "$pid" 2>/dev/null || { echo "zorvan exited before its window appeared" >&2; exit 1; }
    sleep 0.1
done
sleep 1
import -window root "$out"
kill "$pid"
wait "$pid" 2>/dev/null || true
GRAB
chmod +x "$tmp/grab.sh"
# A clean home, so neither the settings file nor the data folder touch the user's.
HOME="$tmp" XDG_CONFIG_HOME="$tmp/.config" QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1300x720x24" "$tmp/grab.sh" "$PWD/$build/src/app/zorvan" "$out"
echo "$out"
