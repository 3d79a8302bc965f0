#!/usr/bin/env bash
# Installs what the Windows tests need, cross-builds the Windows x64 module and its
# test programs, and runs them with CTest: the module file's exports and imports,
# and under Wine (a prefix of its own in the build tree, no display) the host-level
# test, the version resource and where a saved preset lands.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
source "$(dirname "${BASH_SOURCE[0]}")/windows.sh"

started=$SECONDS
korvel_build_windows all -DKORVEL_WINDOWS_TESTS=ON
built=$SECONDS

export WINEPREFIX="$KORVEL_WINDOWS_BUILD_DIR/wine-prefix"
log="$KORVEL_WINDOWS_BUILD_DIR/ctest-windows.log"
status=0
ctest --test-dir "$KORVEL_WINDOWS_BUILD_DIR" --output-on-failure --no-tests=error -j "$KORVEL_JOBS" 2>&1 | tee "$log" || status=$?
# Ends this prefix's Wine server at once instead of letting it linger.
wineserver -k 2>/dev/null || true

total=$(sed -n 's/.* tests failed out of \([0-9]*\)$/\1/p' "$log" | tail -n 1)
failed=$(sed -n 's/.*, \([0-9]*\) tests* failed out of .*/\1/p' "$log" | tail -n 1)
echo "Windows cross build $((built - started)) s, tests $((SECONDS - built)) s"
echo "windows: $(( ${total:-0} - ${failed:-0} )) passed, ${failed:-1} failed"
exit "$status"
