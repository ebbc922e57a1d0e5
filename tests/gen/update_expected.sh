#!/bin/sh
# Regenerates tests/expected/NAME.out, .plt and .log for every examples/NAME.dat
# with a build's kestra command, run as tests/examples_test.cpp runs it: the
# input copied into a scratch folder and named relative to it (so the report
# shows no path), SOURCE_DATE_EPOCH=1772874303 for the date line.
#
#   tests/gen/update_expected.sh [BUILD_DIR]     (default: build)
#
# Read every changed file as an engineer would (git diff tests/expected)
# before committing it: the expected files are reviewed results, not a
# snapshot of whatever the engine prints today.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build}
kestra="$(cd "$build" && pwd)/kestra"
if [ ! -x "$kestra" ]; then
  echo "update_expected: no kestra command in $build; build first" >&2
  exit 1
fi
expected="$root/tests/expected"
mkdir -p "$expected"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for dat in "$root"/examples/*.dat; do
  name=$(basename "$dat" .dat)
  cp "$dat" "$work/$name.dat"
  status=0
  (cd "$work" && SOURCE_DATE_EPOCH=1772874303 "$kestra" run "$name.dat" >"$name.stderr" 2>&1) ||
    status=$?
  # 4: a problem failed or was refused while the run went to its end, as
  # the examples of a failing analysis do on purpose.
  if [ "$status" -ne 0 ] && [ "$status" -ne 4 ]; then
    echo "update_expected: $name: kestra exited with status $status" >&2
    cat "$work/$name.stderr" >&2
    exit 1
  fi
  for ext in out plt log; do
    cp "$work/$name.$ext" "$expected/$name.$ext"
  done
  echo "$name"
done

# Expected files of examples that no longer exist.
for out in "$expected"/*.out; do
  name=$(basename "$out" .out)
  if [ ! -f "$root/examples/$name.dat" ]; then
    rm -f "$expected/$name.out" "$expected/$name.plt" "$expected/$name.log"
    echo "removed $name"
  fi
done
