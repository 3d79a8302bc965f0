#!/usr/bin/env bash
# Builds the benchmark programs in Release and runs the signal chain's. Extra arguments go to Google
# Benchmark, e.g. --benchmark_repetitions=3 or --benchmark_filter=ramping:1.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

korvel_install_packages "${KORVEL_BUILD_PACKAGES[@]}" libbenchmark-dev

build_dir="$KORVEL_ROOT/build/bench"
cmake -S "$KORVEL_ROOT" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVEL_BENCHMARKS=ON
cmake --build "$build_dir" -j "$KORVEL_JOBS" --target KorvelBenchmarks KorvelPaintBenchmarks
"$build_dir/KorvelBenchmarks" "$@"
