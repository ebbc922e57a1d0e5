#!/usr/bin/env bash
# Runs a libFuzzer harness for SECONDS with WORKERS processes and prints the
# number of inputs run. HARNESS is "classic" (kestra_fuzz: input data files,
# seeded with every example and every regression input) or "named"
# (kestra_fuzz_named: named inputs, seeded with every example .toml). Inputs
# that crash go to BUILD_DIR/HARNESS/crashes/: each one found becomes a
# regression input in tests/fuzz_regressions/ (a classic input; a named one
# as the records it converts to).
#   fuzz/run.sh BUILD_DIR SECONDS WORKERS [HARNESS]
# With FUZZ_SEED and FUZZ_RUNS set (one worker), the run is the same sequence
# of inputs on every machine and stops after FUZZ_RUNS inputs (or SECONDS):
# a check that passes here passes in CI, and a fault it finds is found again.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-fuzz}
seconds=${2:-60}
workers=${3:-1}
harness=${4:-classic}

case "$harness" in
  classic) binary=kestra_fuzz ;;
  named) binary=kestra_fuzz_named ;;
  *) echo "fuzz/run.sh: unknown harness \"$harness\"" >&2; exit 2 ;;
esac
work=$build/$harness
seeds=$work/seeds
corpus=$work/corpus
crashes=$work/crashes
logs=$work/logs
rm -rf "$crashes" "$logs"
mkdir -p "$seeds" "$corpus" "$crashes" "$logs"
if [ "$harness" = classic ]; then
  cp examples/*.dat "$seeds"/
  cp tests/fuzz_regressions/* "$seeds"/ 2>/dev/null || true
else
  cp examples/*.toml "$seeds"/
fi

binary_path=$(cd "$build" && pwd)/$binary
start=$SECONDS
flags=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1)
[ -n "${FUZZ_SEED:-}" ] && flags+=(-seed="$FUZZ_SEED")
[ -n "${FUZZ_RUNS:-}" ] && flags+=(-runs="$FUZZ_RUNS")
status=0
if [ "$workers" -le 1 ]; then
  "$binary_path" "${flags[@]}" -artifact_prefix="$crashes/" "$corpus" "$seeds" \
    >"$logs/fuzz-0.log" 2>&1 || status=$?
else
  # One job per worker, each for the whole time; each writes fuzz-N.log.
  (cd "$logs" && "$binary_path" "${flags[@]}" -artifact_prefix="../crashes/" \
     -jobs="$workers" -workers="$workers" ../corpus ../seeds >/dev/null 2>&1) || status=$?
fi
execs=$(cat "$logs"/fuzz-*.log | awk '/stat::number_of_executed_units/ {n += $2} END {print n + 0}')
echo "kestra fuzz ($harness): $execs inputs run in $((SECONDS - start)) s by $workers worker(s);" \
     "corpus $(ls "$corpus" | wc -l) inputs"
# slow-unit-* files only note inputs that took long on a loaded machine; a
# run over the -timeout leaves a timeout-* file and counts as a fault.
faults=$(ls "$crashes" | grep -v '^slow-unit-' || true)
if [ -n "$(ls "$crashes")" ]; then ls "$crashes" | sed 's/^/kestra fuzz: left in crashes: /'; fi
if [ "$status" -ne 0 ] || [ -n "$faults" ]; then
  echo "kestra fuzz ($harness): a fault was found (see $logs and $crashes):" >&2
  ls "$crashes" >&2
  grep -h -A3 "ERROR\|kestra fuzz\|SUMMARY" "$logs"/fuzz-*.log | head -40 >&2 || true
  exit 1
fi
