# Shared by the build and test scripts for the Windows x64 module, cross-built with
# MinGW-w64 (sourced after common.sh).

# Packages the cross build and its tests under Wine need (Debian 12), besides the
# framework's own juce-modules-source.
KORVEL_WINDOWS_PACKAGES=(cmake ninja-build ccache juce-modules-source
    mingw-w64 g++-mingw-w64-x86-64-posix libz-mingw-w64-dev
    dpkg-dev nasm wine64 wine fonts-wine xvfb xauth fonts-dejavu-core)

KORVEL_WINDOWS_BUILD_DIR="$KORVEL_ROOT/build/windows"

# korvel_build_windows <target> [cmake options...]
#   Cross-builds libpng and libjpeg once (kept in the build tree), configures the
#   Windows build tree with the MinGW-w64 toolchain and builds the target.
korvel_build_windows() {
    local target="$1"
    shift
    korvel_install_packages "${KORVEL_WINDOWS_PACKAGES[@]}"
    bash "$KORVEL_ROOT/scripts/windows-deps.sh" "$KORVEL_WINDOWS_BUILD_DIR/third-party"
    cmake -S "$KORVEL_ROOT" -B "$KORVEL_WINDOWS_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$KORVEL_ROOT/cmake/toolchains/mingw-w64-x86_64.cmake" "$@"
    cmake --build "$KORVEL_WINDOWS_BUILD_DIR" --target "$target" -j "$KORVEL_JOBS"
}
