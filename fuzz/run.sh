#!/usr/bin/env bash
# Runs the libFuzzer harness for FUZZ_SECONDS with FUZZ_WORKERS processes,
# seeded with every example and every regression input; prints the number of
# inputs run. Inputs that crash go to build-fuzz/crashes/: each one found
# becomes a regression input in tests/fuzz_regressions/.
#   fuzz/run.sh BUILD_DIR SECONDS WORKERS
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-fuzz}
seconds=${2:-60}
workers=${3:-1}

seeds=$build/seeds
corpus=$build/corpus
crashes=$build/crashes
logs=$build/logs
rm -rf "$crashes"
mkdir -p "$seeds" "$corpus" "$crashes"
rm -rf "$logs" && mkdir -p "$logs"
cp examples/*.dat "$seeds"/
cp tests/fuzz_regressions/* "$seeds"/ 2>/dev/null || true

flags=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
       -artifact_prefix="$crashes/")
status=0
if [ "$workers" -le 1 ]; then
  "$build/kestra_fuzz" "${flags[@]}" "$corpus" "$seeds" >"$logs/fuzz-0.log" 2>&1 || status=$?
else
  # One job per worker, each for the whole time; each writes fuzz-N.log.
  (cd "$logs" && "../kestra_fuzz" "${flags[@]}" -artifact_prefix="../crashes/" \
     -jobs="$workers" -workers="$workers" ../corpus ../seeds >/dev/null 2>&1) || status=$?
fi
execs=$(cat "$logs"/fuzz-*.log | awk '/stat::number_of_executed_units/ {n += $2} END {print n + 0}')
echo "kestra fuzz: $execs inputs run in $seconds s by $workers worker(s); corpus $(ls "$corpus" | wc -l) inputs"
if [ "$status" -ne 0 ] || [ -n "$(ls -A "$crashes")" ]; then
  echo "kestra fuzz: a fault was found (see $logs and $crashes):" >&2
  ls "$crashes" >&2
  grep -h -A3 "ERROR\|kestra fuzz:\|SUMMARY" "$logs"/fuzz-*.log | head -40 >&2 || true
  exit 1
fi
