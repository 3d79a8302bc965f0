#!/usr/bin/env bash
# Fuzzes the host state block (setStateInformation) with libFuzzer for a while; not part
# of CI. Usage: scripts/fuzz-state.sh [seconds, default 300] [more libFuzzer options...]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

korvel_install_packages "${KORVEL_BUILD_PACKAGES[@]}" clang libclang-rt-14-dev libgtest-dev

seconds="${1:-300}"
shift || true
build_dir="$KORVEL_ROOT/build/fuzz"
cmake -S "$KORVEL_ROOT" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DKORVEL_TESTS=ON -DKORVEL_FUZZ=ON
cmake --build "$build_dir" -j "$KORVEL_JOBS" --target StateBlockFuzzer

# New inputs go to a corpus in the build tree; the checked-in seeds stay as they are.
mkdir -p "$build_dir/corpus"
cd "$build_dir"
UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$KORVEL_ROOT/scripts/sanitizers/ubsan.supp" \
./StateBlockFuzzer -timeout=10 -max_total_time="$seconds" \
    -dict="$KORVEL_ROOT/tests/fuzz/state.dict" "$@" corpus "$KORVEL_ROOT/tests/fuzz/corpus"
