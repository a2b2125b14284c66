#!/usr/bin/env bash
# Runs every benchmark of the given build; each prints its figures as NAME VALUE UNIT.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "$1")
found=0
for bench in "$build"/bench/*_bench; do
    [[ -x $bench ]] || continue
    found=1
    "$bench"
done
((found)) || echo "bench: no benchmarks yet"
