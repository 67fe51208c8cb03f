#!/usr/bin/env bash
# Sourced by scripts/test.sh: starts a private PulseAudio for the capture tests,
# with a null sink "rx" whose monitor is remapped as the default source "rxin"
# (Qt lists no monitor sources), and a silent stream into "rx" so that data
# flows all the time. Exports PULSE_SERVER, so the tests find this server
# whatever HOME they set. Never fails the test run: without PulseAudio the
# capture tests skip and say why.

# ZORVAN_SOUND_SERVER=pipewire: PipeWire with its PulseAudio server and
# WirePlumber instead, headless, in a runtime folder of its own. WirePlumber
# needs a session bus, hence dbus-run-session; without one it exits and no
# stream is ever linked.
zorvan_start_pipewire() {
  local dir=/tmp/zorvan-pipewire
  if [ ! -S "$dir/pulse/native" ] || ! PULSE_SERVER="unix:$dir/pulse/native" pactl info >/dev/null 2>&1; then
    mkdir -p "$dir" && chmod 700 "$dir"
    XDG_RUNTIME_DIR="$dir" nohup dbus-run-session -- sh -c \
      'pipewire & sleep 1; wireplumber & pipewire-pulse & wait' >"$dir.log" 2>&1 &
    echo $! > "$dir.pid"
    local i
    for i in $(seq 1 50); do
      PULSE_SERVER="unix:$dir/pulse/native" pactl info >/dev/null 2>&1 && break
      sleep 0.1
    done
  fi
  export PULSE_SERVER="unix:$dir/pulse/native"
}

zorvan_start_pulse() {
  if [ "${ZORVAN_SOUND_SERVER:-pulseaudio}" = pipewire ]; then
    if ! command -v pipewire-pulse >/dev/null 2>&1 || ! command -v wireplumber >/dev/null 2>&1 ||
       ! command -v dbus-run-session >/dev/null 2>&1; then
      echo "test-audio: PipeWire is not installed; the capture tests will skip" >&2
      return 0
    fi
    zorvan_start_pipewire
  fi
  if ! command -v pulseaudio >/dev/null 2>&1 || ! command -v pactl >/dev/null 2>&1; then
    echo "test-audio: pulseaudio is not installed; the capture tests will skip" >&2
    return 0
  fi
  if [ "${ZORVAN_SOUND_SERVER:-pulseaudio}" != pipewire ] && ! pactl info >/dev/null 2>&1; then
    pulseaudio -D --exit-idle-time=-1 --disallow-exit --log-target=syslog >/dev/null 2>&1 || true
    local i
    for i in $(seq 1 50); do
      pactl info >/dev/null 2>&1 && break
      sleep 0.1
    done
  fi
  if ! pactl info >/dev/null 2>&1; then
    echo "test-audio: the sound server did not start; the capture tests will skip" >&2
    return 0
  fi
  local server
  server=$(pactl info 2>/dev/null | sed -n 's/^Server String: //p')
  case "$server" in
    /*) export PULSE_SERVER="unix:$server" ;;
    ?*) export PULSE_SERVER="$server" ;;
  esac

  pactl list short sinks 2>/dev/null | grep -q $'\trx\t' ||
    pactl load-module module-null-sink sink_name=rx >/dev/null 2>&1 || true
  pactl list short sources 2>/dev/null | grep -q $'\trxin\t' ||
    pactl load-module module-remap-source master=rx.monitor source_name=rxin >/dev/null 2>&1 || true
  pactl set-default-source rxin >/dev/null 2>&1 || true

  # One silent player per kind of server: both may run in one test session.
  local player=/tmp/zorvan-pacat-${ZORVAN_SOUND_SERVER:-pulseaudio}.pid
  if [ ! -f "$player" ] || ! kill -0 "$(cat "$player")" 2>/dev/null; then
    nohup pacat -d rx /dev/zero >/dev/null 2>&1 &
    echo $! > "$player"
    sleep 2 # the first capture needs the stream running
  fi
  export ZORVAN_PULSE_SINK=rx
  echo "test-audio: ${ZORVAN_SOUND_SERVER:-pulseaudio} ready at ${PULSE_SERVER:-default}" >&2
}

zorvan_start_pulse || true
