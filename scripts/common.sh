# Shared by the build and test scripts: package installation and ccache setup.

KORVEL_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
KORVEL_JOBS="${KORVEL_JOBS:-$(nproc)}"

# Packages every build needs (Debian 12).
KORVEL_BUILD_PACKAGES=(g++ cmake ninja-build pkg-config ccache juce-modules-source
    libasound2-dev libfreetype-dev libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev
    libxext-dev libxrender-dev libpng-dev libjpeg-dev zlib1g-dev)

# Installs, with apt-get, only the packages that are missing.
korvel_install_packages() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    if [ ${#missing[@]} -gt 0 ]; then
        local sudo=""
        [ "$(id -u)" -ne 0 ] && sudo="sudo"
        echo "Installing: ${missing[*]}"
        $sudo apt-get update -q
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
    fi
}

# ccache shares objects between build folders and clones of the repository.
export CCACHE_BASEDIR="$KORVEL_ROOT"
export CCACHE_NOHASHDIR=true
