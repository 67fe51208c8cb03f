#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz (clang, into build-fuzz/) and runs
# each one in turn, niced, one target at a time.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]   each target SECONDS long (default 60)
#   scripts/fuzz.sh --runs N [TARGET...]    each target for N executions
#   scripts/fuzz.sh --workers W ...         W processes of each target at once on one
#                                           corpus (N executions split between them)
#   scripts/fuzz.sh --regression            every seed once, then 3 s of fuzzing each
#
# New inputs go to build-fuzz/corpus/<target>/, findings to build-fuzz/findings/;
# the seeds in tests/fuzz/corpus/ are only read (copy a finding there after its fix).
# Prints executions and findings per target; exits non-zero when anything was found.
set -euo pipefail
cd "$(dirname "$0")/.."

limit=(-max_total_time=60)
regression=0
runs=
workers=1
while :; do
  case "${1:-}" in
    --regression) regression=1; limit=(-max_total_time=3); shift ;;
    --runs) runs=$2; shift 2 ;;
    --workers) workers=$2; shift 2 ;;
    ''|*[!0-9]*) break ;;
    *) limit=(-max_total_time="$1"); shift ;;
  esac
done
case "$workers" in ''|*[!0-9]*|0) echo "--workers takes a count of processes" >&2; exit 2 ;; esac
[ $regression -eq 1 ] && workers=1
[ -n "$runs" ] && limit=(-runs=$(((runs + workers - 1) / workers)))

scripts/install-deps.sh building testing
# The build's own output is kept out of the table, but a failed build says why
# on standard output, where a CI log shows it.
mkdir -p build-fuzz
if ! { CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVAN_FUZZ=ON &&
  cmake --build build-fuzz --parallel "$(nproc)"; } >build-fuzz/build.log 2>&1; then
  echo "fuzz: the fuzz build failed (build-fuzz/build.log):"
  grep -E 'error|FAILED|undefined reference' build-fuzz/build.log | head -20 | sed 's/^/    /'
  exit 1
fi

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for d in tests/fuzz/corpus/*/; do targets+=("$(basename "$d")"); done
fi

# Allocation fill and a large quarantine of freed memory slow the SQLite
# targets down three times over. No stack is kept for each allocation: Qt is
# built without frame pointers, so every stack through it comes out different
# and the store of stacks grows by ~100 bytes an execution (2 GB, the memory
# limit, within a long campaign). Run a finding's input again with
# ASAN_OPTIONS= to see where its memory came from. A failed property prints its stack.
export ASAN_OPTIONS="${ASAN_OPTIONS:-max_malloc_fill_size=0:quarantine_size_mb=16:malloc_context_size=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"

logs=build-fuzz/logs
[ $regression -eq 1 ] && logs=build-fuzz/logs/regression # a campaign's logs stay as they were
mkdir -p build-fuzz/findings "$logs"
found=0
printf '%-20s %14s %8s  %s\n' target executions exec/s findings
for t in "${targets[@]}"; do
  work=build-fuzz/corpus/$t
  [ $regression -eq 1 ] && work=$(mktemp -d)
  mkdir -p "$work"
  before=$(ls build-fuzz/findings | grep -c "^$t-" || true)
  # tests/fuzz/<target>.options: the target's own libFuzzer flags, one line.
  extra=()
  [ -f "tests/fuzz/$t.options" ] && read -r -a extra <"tests/fuzz/$t.options"
  declare -A logOf=() # worker's pid -> its log
  runLogs=()
  for ((w = 1; w <= workers; w++)); do
    log=$logs/$t.log
    [ $w -gt 1 ] && log=$logs/$t.$w.log
    runLogs+=("$log")
    nice -n 19 "build-fuzz/tests/fuzz/$t" "${limit[@]}" "${extra[@]}" -timeout=20 -print_final_stats=1 \
      -artifact_prefix="build-fuzz/findings/$t-" "$work" "tests/fuzz/corpus/$t" >"$log" 2>&1 &
    logOf[$!]=$log
  done
  executed=0 rate=0 failed=0
  while [ ${#logOf[@]} -gt 0 ]; do
    status=0 ended=
    wait -n -p ended "${!logOf[@]}" || status=$?
    log=${logOf[$ended]}
    unset "logOf[$ended]"
    n=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    r=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    executed=$((executed + ${n:-0}))
    rate=$((rate + ${r:-0}))
    # Failed without leaving an input: still a finding, unless it was stopped from outside.
    if [ $status -ne 0 ] && ! grep -q 'run interrupted' "$log"; then
      failed=1
      # The other workers stop here too rather than run on for hours past a finding.
      for p in "${!logOf[@]}"; do kill -INT "$p" 2>/dev/null || true; done
    fi
  done
  [ $regression -eq 1 ] && rm -rf "$work"
  after=$(ls build-fuzz/findings | grep -c "^$t-" || true)
  news=$((after - before))
  [ $news -eq 0 ] && news=$failed
  printf '%-20s %14s %8s  %s\n' "$t" "$executed" "$rate" "$news"
  if [ $news -ne 0 ]; then
    found=1
    { grep -hE 'property failed|ERROR:|runtime error|SUMMARY' "${runLogs[@]}" || true; } | head -5 | sed 's/^/    /'
    { ls -t build-fuzz/findings | grep "^$t-" || true; } | head -"$news" | sed 's|^|    build-fuzz/findings/|'
  fi
  printf '%s\t%s\t%s\t%s\n' "$(date -u +%FT%TZ)" "$t" "$executed" "$news" >>build-fuzz/executions.tsv
done
exit $found
