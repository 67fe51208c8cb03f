#!/usr/bin/env bash
# Sourced by scripts/test.sh: starts a private PulseAudio for the capture tests,
# with a null sink "rx" whose monitor is remapped as the default source "rxin"
# (Qt lists no monitor sources), and a silent stream into "rx" so that data
# flows all the time. Exports PULSE_SERVER, so the tests find this server
# whatever HOME they set. Never fails the test run: without PulseAudio the
# capture tests skip and say why.

zorvan_start_pulse() {
  if ! command -v pulseaudio >/dev/null 2>&1 || ! command -v pactl >/dev/null 2>&1; then
    echo "test-audio: pulseaudio is not installed; the capture tests will skip" >&2
    return 0
  fi
  if ! pactl info >/dev/null 2>&1; then
    pulseaudio -D --exit-idle-time=-1 --disallow-exit --log-target=syslog >/dev/null 2>&1 || true
    local i
    for i in $(seq 1 50); do
      pactl info >/dev/null 2>&1 && break
      sleep 0.1
    done
  fi
  if ! pactl info >/dev/null 2>&1; then
    echo "test-audio: PulseAudio did not start; the capture tests will skip" >&2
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

  if [ ! -f /tmp/zorvan-pacat.pid ] || ! kill -0 "$(cat /tmp/zorvan-pacat.pid)" 2>/dev/null; then
    nohup pacat -d rx /dev/zero >/dev/null 2>&1 &
    echo $! > /tmp/zorvan-pacat.pid
    sleep 2 # the first capture needs the stream running
  fi
  export ZORVAN_PULSE_SINK=rx
  echo "test-audio: PulseAudio ready at ${PULSE_SERVER:-default}" >&2
}

zorvan_start_pulse || true
