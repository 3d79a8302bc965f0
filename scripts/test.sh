#!/usr/bin/env bash
# Installs what the tests need, builds the module and every test program, and runs
# the whole suite with CTest.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

korvel_install_packages "${KORVEL_BUILD_PACKAGES[@]}" libgtest-dev libbenchmark-dev \
    xvfb xauth fonts-dejavu-core

build_dir="$KORVEL_ROOT/build/test"
cmake -S "$KORVEL_ROOT" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKORVEL_TESTS=ON -DKORVEL_BENCHMARKS=ON
cmake --build "$build_dir" -j "$KORVEL_JOBS"
ctest --test-dir "$build_dir" --output-on-failure --no-tests=error -j "$KORVEL_JOBS"

# The Windows module, cross-built and checked under Wine.
bash "$KORVEL_ROOT/scripts/test-windows.sh"

# The unit tests again under AddressSanitizer/UndefinedBehaviorSanitizer, and the thread
# stress test under ThreadSanitizer, each in a build tree of its own.
bash "$KORVEL_ROOT/scripts/test-sanitizers.sh"
