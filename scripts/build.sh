#!/usr/bin/env bash
# Installs what the build needs, builds the Release VST3 module and installs the
# bundle into ~/.vst3, where Linux hosts look for it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

korvel_install_packages "${KORVEL_BUILD_PACKAGES[@]}"

build_dir="$KORVEL_ROOT/build/release"
cmake -S "$KORVEL_ROOT" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build_dir" --target VYKKorvel_VST3 -j "$KORVEL_JOBS"

bundle="$build_dir/VYKKorvel_artefacts/Release/VST3/VYK Korvel.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/VYK Korvel.vst3"
cp -R "$bundle" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/VYK Korvel.vst3"
