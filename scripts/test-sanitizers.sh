#!/usr/bin/env bash
# Builds and runs the unit test programs under AddressSanitizer and
# UndefinedBehaviorSanitizer (build/asan), and the thread stress test under
# ThreadSanitizer (build/tsan). Each tree builds only the programs whose CTest label
# asks for it, never the module or the benchmarks.
#
# A test list opts a program in with a label on its test, which must be named after
# its program (korvel_add_test does that):
#   set_property(TEST <name> APPEND PROPERTY LABELS asan)   # or tsan
#
# KORVEL_SANITIZERS="asan" (or "tsan", or "") picks the trees; the default is both.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

korvel_install_packages "${KORVEL_BUILD_PACKAGES[@]}" libgtest-dev xvfb xauth fonts-dejavu-core

suppressions="$KORVEL_ROOT/scripts/sanitizers"

# Configures build/<label> with the given compiler flags, builds the programs labelled
# <label> and runs them.
run_sanitized_tests() {
    local label="$1" flags="$2"
    local build_dir="$KORVEL_ROOT/build/$label"

    # -O1 keeps the framework's compile short and the stacks readable.
    cmake -S "$KORVEL_ROOT" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DKORVEL_TESTS=ON -DKORVEL_BENCHMARKS=OFF \
        -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
        -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g"

    local programs
    mapfile -t programs < <(ctest --test-dir "$build_dir" -N -L "^${label}\$" \
        | sed -n 's/^ *Test *#[0-9]*: *//p')
    if [ ${#programs[@]} -eq 0 ]; then
        echo "No test carries the label '$label'." >&2
        exit 1
    fi

    echo "== $label: ${programs[*]}"
    cmake --build "$build_dir" -j "$KORVEL_JOBS" --target "${programs[@]}"
    ctest --test-dir "$build_dir" -L "^${label}\$" --output-on-failure --no-tests=error -j "$KORVEL_JOBS"
}

for tree in ${KORVEL_SANITIZERS-asan tsan}; do
    case "$tree" in
        asan)
            ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1" \
            UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$suppressions/ubsan.supp" \
            LSAN_OPTIONS="suppressions=$suppressions/lsan.supp" \
                run_sanitized_tests asan "-fsanitize=address,undefined -fno-omit-frame-pointer"
            ;;
        tsan)
            TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$suppressions/tsan.supp" \
                run_sanitized_tests tsan "-fsanitize=thread -fno-omit-frame-pointer"
            ;;
        *)
            echo "Unknown sanitizer tree '$tree' (asan or tsan)." >&2
            exit 1
            ;;
    esac
done
