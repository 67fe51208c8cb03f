#!/usr/bin/env bash
# A soak campaign: the whole station in simulated time, one run per seed.
#   scripts/soak.sh --seeds 200 --hours 1 [--first 1000] [--jobs 2] [--fall MS] [--no-holds]
# Each failing seed prints its replay command and the trace of its last seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
seeds=20 hours=0.5 first=1000 jobs=$(nproc) extra=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seeds) seeds=$2; shift 2 ;;
    --hours) hours=$2; shift 2 ;;
    --first) first=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --fall) extra+=(--fall "$2"); shift 2 ;;
    --no-holds) extra+=(--no-holds); shift ;;
    *) echo "usage: scripts/soak.sh [--seeds N] [--hours H] [--first S] [--jobs J] [--fall MS] [--no-holds]" >&2; exit 2 ;;
  esac
done
[ -x build/soak/zorvan-soak ] || { scripts/build.sh >/dev/null; }
export QT_QPA_PLATFORM=offscreen
out=$(mktemp -d)
last=$((first + seeds - 1))
start=$(date +%s)
# Seeds are shared out over the jobs; each job runs its share one after another.
for j in $(seq 0 $((jobs - 1))); do
  (
    for s in $(seq $((first + j)) "$jobs" "$last"); do
      report=$(build/soak/zorvan-soak --seed "$s" --hours "$hours" "${extra[@]}" 2>/dev/null) || true
      # A run that died (a crash, a kill) leaves no line of its own: it failed.
      if ! grep -q "^seed $s:" <<<"$report"; then
        report="seed $s: FAILED, the run ended without its report
  replay: zorvan-soak --seed $s --hours $hours ${extra[*]}"
      fi
      grep -v ' passed, .* failed$' <<<"$report" > "$out/seed$s"
    done
  ) &
done
wait
# In seed order, each report whole with its trace.
for s in $(seq "$first" "$last"); do cat "$out/seed$s"; done > "$out/all"
cat "$out/all"
failed=$(grep -c '^seed .*FAILED' "$out/all" || true)
runs=$(grep -c '^seed ' "$out/all" || true)
simulated=$(awk '/^seed /{for(i=1;i<=NF;i++) if($i=="simulated") h+=$(i-1)} END{printf "%.1f", h}' "$out/all")
echo "campaign: $runs seeds, $simulated simulated h, $failed failed, $(( $(date +%s) - start )) s wall"
echo "$((runs - failed)) passed, $failed failed"
rm -rf "$out"
[ "$failed" -eq 0 ]
