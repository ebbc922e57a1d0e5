#!/bin/sh
# Compiles and runs fortran_format_gen.f90, printing the tables of
# tests/fortran_format_test.cpp. With --check, compares them with the tables
# between the generated markers of the test instead.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
gfortran -O0 -J "$work" -o "$work/gen" "$here/fortran_format_gen.f90"
"$work/gen" > "$work/tables.txt"
if [ "${1:-}" = "--check" ]; then
  sed -n '/^\/\/ BEGIN GENERATED/,/^\/\/ END GENERATED/p' "$here/../fortran_format_test.cpp" |
    sed '1d;$d' > "$work/committed.txt"
  diff -u "$work/committed.txt" "$work/tables.txt" && echo "tables match gfortran"
else
  cat "$work/tables.txt"
fi
