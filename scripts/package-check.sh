#!/usr/bin/env bash
# Builds the Debian package and checks it the way a user meets it: its
# contents and dependencies, `apt-get install ./zorvan_<version>_amd64.deb` on
# this machine, the desktop entry and AppStream file validated, the manual
# pages rendered, the installed programs run (zorvan --version without a
# display; the demo offscreen and, with Xvfb, on an X server where its window is
# looked for, each closed with SIGTERM as a session's end closes it;
# zorvan-rxsim), then `apt-get purge` and a check that nothing of it is left.
#
# Needs root, or sudo without a password; otherwise it says so and passes. A
# zorvan package installed before is left alone (the check is skipped).
set -euo pipefail
cd "$(dirname "$0")/.."

SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  if sudo -n true 2>/dev/null; then
    SUDO=(sudo -n)
  else
    echo "package-check: skipped: installing a package needs root or sudo without a password"
    exit 0
  fi
fi
if dpkg-query -W -f='${Status}' zorvan 2>/dev/null | grep -q "ok installed"; then
  echo "package-check: skipped: a zorvan package is installed already and is left as it is"
  exit 0
fi

fail() {
  echo "package-check: FAILED: $*" >&2
  exit 1
}

deb=$(scripts/package.sh)
version=$(dpkg-deb -f "$deb" Version)
id=org.zorvan.station

# Only the programs and what a desktop reads: nothing of the build or the tests.
expected="./usr/bin/zorvan
./usr/bin/zorvan-rxsim
./usr/share/applications/$id.desktop
./usr/share/icons/hicolor/128x128/apps/$id.png
./usr/share/icons/hicolor/256x256/apps/$id.png
./usr/share/icons/hicolor/48x48/apps/$id.png
./usr/share/icons/hicolor/scalable/apps/$id.svg
./usr/share/man/man1/zorvan-rxsim.1.gz
./usr/share/man/man1/zorvan.1.gz
./usr/share/metainfo/$id.metainfo.xml"
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort)
[ "$files" = "$expected" ] || fail "the package holds
$files
instead of
$expected"
depends=$(dpkg-deb -f "$deb" Depends)
echo "package-check: $deb ($(du -k "$deb" | cut -f1) kB), Depends: $depends"
for lib in libqt6widgets6 libqt6serialport6 libqt6network6 libpulse0 libsqlite3-0; do
  [[ "$depends" == *"$lib"* ]] || fail "Depends lacks $lib"
done
for extra in libqt6multimedia6 libgtest libbenchmark libqt6test6; do
  [[ "$depends" != *"$extra"* ]] || fail "Depends names $extra, which the station does not load"
done

installed=0
xvfb=
home=$(mktemp -d)
cleanup() {
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$home"
  if [ $installed -eq 1 ]; then
    DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get purge -y -q zorvan >/dev/null 2>&1 || true
  fi
}
trap cleanup EXIT

apt=(env DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get -o DPkg::Lock::Timeout=600 -y -q)
"${apt[@]}" install "./$deb" >/dev/null
installed=1
owned=$(dpkg -L zorvan)

desktop-file-validate "/usr/share/applications/$id.desktop" || fail "desktop-file-validate"
[ -z "$(desktop-file-validate "/usr/share/applications/$id.desktop")" ] || fail "desktop-file-validate has remarks"
appstreamcli validate --no-net "/usr/share/metainfo/$id.metainfo.xml" >/dev/null ||
  fail "appstreamcli validate: $(appstreamcli validate --no-net "/usr/share/metainfo/$id.metainfo.xml")"
if command -v groff >/dev/null; then
  for page in zorvan zorvan-rxsim; do
    remarks=$(zcat "/usr/share/man/man1/$page.1.gz" | groff -man -Tutf8 -ww -z 2>&1)
    [ -z "$remarks" ] || fail "groff on $page.1: $remarks"
  done
fi

[ "$(command -v zorvan)" = /usr/bin/zorvan ] || fail "zorvan is not /usr/bin/zorvan"
said=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM /usr/bin/zorvan --version)
[ "$said" = "zorvan $version" ] || fail "zorvan --version says \"$said\""
/usr/bin/zorvan --help | grep -q -- "--list-ports" || fail "zorvan --help"

# Whether process $1 catches signal $2: its handler is in place, the window up.
catches() {
  local mask
  mask=$(sed -n 's/^SigCgt:[[:space:]]*//p' "/proc/$1/status" 2>/dev/null) || return 1
  [ -n "$mask" ] && (((0x$mask >> ($2 - 1)) & 1))
}

# The demo for a few seconds, then closed from outside. SIGTERM closes the
# window as its close button does, so the settings file is written on the way.
run_demo() { # label, then the command that starts it
  local label=$1 pid status i
  shift
  rm -rf "$home"/.config "$home"/zorvan
  HOME=$home XDG_CONFIG_HOME=$home/.config "$@" --demo >"$home/demo.log" 2>&1 &
  pid=$!
  for i in $(seq 1 300); do catches $pid 15 && break; kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  catches $pid 15 || fail "$label: the demo did not come up: $(cat "$home/demo.log")"
  sleep 3
  kill -0 $pid 2>/dev/null || fail "$label: the demo ended by itself: $(cat "$home/demo.log")"
  kill -TERM $pid
  status=0
  wait $pid || status=$?
  [ $status -eq 0 ] || fail "$label: the demo exited with $status on SIGTERM: $(cat "$home/demo.log")"
  [ -f "$home/.config/zorvan/melvora.ini" ] || fail "$label: the demo wrote no settings on closing"
  echo "package-check: demo ($label) ran, closed on SIGTERM, settings written"
}
run_demo offscreen env QT_QPA_PLATFORM=offscreen /usr/bin/zorvan

# On an X server the window itself is looked for by its caption. Xvfb picks a
# free display itself (-displayfd), so parallel runs do not meet on one.
if command -v Xvfb >/dev/null && command -v xwininfo >/dev/null; then
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$home/display" >/dev/null 2>&1 &
  xvfb=$!
  for i in $(seq 1 100); do [ -s "$home/display" ] && break; sleep 0.1; done
  [ -s "$home/display" ] || fail "Xvfb did not start"
  export DISPLAY=:$(cat "$home/display")
  rm -rf "$home"/.config
  HOME=$home XDG_CONFIG_HOME=$home/.config env -u QT_QPA_PLATFORM /usr/bin/zorvan --demo >"$home/x.log" 2>&1 &
  pid=$!
  shown=
  for i in $(seq 1 300); do
    shown=$(xwininfo -root -tree 2>/dev/null | grep " v$version\"" | head -1) || true
    [ -n "$shown" ] && break
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
  done
  kill -TERM $pid 2>/dev/null || true
  status=0
  wait $pid || status=$?
  kill $xvfb 2>/dev/null || true
  wait $xvfb 2>/dev/null || true
  xvfb=
  unset DISPLAY
  [ -n "$shown" ] || fail "the demo showed no window on Xvfb: $(cat "$home/x.log")"
  [ $status -eq 0 ] || fail "the demo on Xvfb exited with $status on SIGTERM: $(cat "$home/x.log")"
  [ -f "$home/.config/zorvan/melvora.ini" ] || fail "the demo on Xvfb wrote no settings on closing"
  echo "package-check: demo (X) window:$shown"
fi

# The simulator: its device, then a clean end on SIGTERM.
/usr/bin/zorvan-rxsim --help >/dev/null || fail "zorvan-rxsim --help"
/usr/bin/zorvan-rxsim --no-audio >"$home/rxsim.log" 2>&1 &
pid=$!
for i in $(seq 1 100); do grep -q '^device /dev/pts/' "$home/rxsim.log" && break; sleep 0.1; done
grep -q '^device /dev/pts/' "$home/rxsim.log" || fail "zorvan-rxsim made no device: $(cat "$home/rxsim.log")"
kill -TERM $pid
wait $pid || fail "zorvan-rxsim exited with $? on SIGTERM"

"${apt[@]}" purge zorvan >/dev/null
installed=0
! dpkg-query -W -f='${Status}' zorvan 2>/dev/null | grep -q "ok installed" || fail "still installed after purge"
# Every file is gone; a folder left holds others' files or another package owns it too.
while IFS= read -r path; do
  if [ -d "$path" ] && [ ! -L "$path" ]; then
    [ -n "$(ls -A "$path")" ] || dpkg-query -S "$path" >/dev/null 2>&1 || fail "$path is left behind, empty"
  elif [ -e "$path" ] || [ -L "$path" ]; then
    fail "$path is left behind"
  fi
done <<<"$owned"
echo "package-check: installed, ran and purged $deb; nothing of it is left"
