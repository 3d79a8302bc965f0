#!/usr/bin/env bash
# Installs what the build needs, builds the Release VST3 module and installs the
# bundle into ~/.vst3, where Linux hosts look for it. With --windows it also
# cross-builds the Windows x64 module (left in build/windows).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

windows=false
for argument in "$@"; do
    case "$argument" in
        --windows) windows=true ;;
        *) echo "usage: $0 [--windows]" >&2; exit 2 ;;
    esac
done

korvel_install_packages "${KORVEL_BUILD_PACKAGES[@]}"

build_dir="$KORVEL_ROOT/build/release"
cmake -S "$KORVEL_ROOT" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build_dir" --target VYKKorvel_VST3 -j "$KORVEL_JOBS"

bundle="$build_dir/VYKKorvel_artefacts/Release/VST3/VYK Korvel.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/VYK Korvel.vst3"
cp -R "$bundle" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/VYK Korvel.vst3"

if $windows; then
    source "$KORVEL_ROOT/scripts/windows.sh"
    korvel_build_windows VYKKorvel_VST3
    echo "Built $KORVEL_WINDOWS_BUILD_DIR/VYKKorvel_artefacts/Release/VST3/VYK Korvel.vst3 (Windows x64)"
fi
