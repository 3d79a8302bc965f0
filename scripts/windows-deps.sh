#!/usr/bin/env bash
# Cross-builds the image libraries that Debian's JUCE expects from the system (libpng
# and libjpeg) as static Windows libraries, from Debian's own source packages, since
# Debian ships no MinGW build of them. zlib comes from libz-mingw-w64-dev.
#
# Usage: windows-deps.sh <folder>
#   Leaves include/ and lib/ in <folder>/prefix. A finished prefix is kept and a rerun
#   returns at once; a change of this script or of the toolchain file rebuilds it.
#
# The source packages come through apt-get with a deb-src list, a package cache and
# index folders of our own inside <folder>/apt, made from the machine's own Debian
# sources, so the system's lists and caches stay untouched.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

if [ $# -ne 1 ]; then
    echo "usage: $0 <folder>" >&2
    exit 2
fi

deps_dir="$(realpath -m "$1")"
prefix="$deps_dir/prefix"
toolchain="$KORVEL_ROOT/cmake/toolchains/mingw-w64-x86_64.cmake"
recipe="$(cat "${BASH_SOURCE[0]}" "$toolchain" | sha256sum | cut -c1-16)"
stamp="$prefix/.built-$recipe"

if [ -f "$stamp" ]; then
    echo "Windows libpng and libjpeg: cached in $prefix"
    exit 0
fi

# The deb-src twin of every Debian source of this release that the machine uses
# (deb822 .sources files and one-line .list files alike).
write_source_lists() {
    local codename
    codename="$(. /etc/os-release && echo "$VERSION_CODENAME")"
    local parts="$1"
    mkdir -p "$parts"

    local sources=(/etc/apt/sources.list.d/*.sources)
    if [ -e "${sources[0]}" ]; then
        awk -v codename="$codename" '
            BEGIN { RS = ""; ORS = "\n\n" }
            {
                n = split($0, lines, "\n")
                binary = 0; release = 0; enabled = 1
                for (i = 1; i <= n; ++i) {
                    if (lines[i] ~ /^Types:/ && lines[i] ~ /[: ]deb( |$)/) binary = 1
                    if (lines[i] ~ /^Suites:/) { split(lines[i], suite, /[ \t]+/); if (index(suite[2], codename) == 1) release = 1 }
                    if (lines[i] ~ /^Enabled:[ \t]*no/) enabled = 0
                }
                if (! (binary && release && enabled)) next
                out = ""
                for (i = 1; i <= n; ++i) {
                    if (lines[i] ~ /^#/) continue
                    out = out (lines[i] ~ /^Types:/ ? "Types: deb-src" : lines[i]) "\n"
                }
                printf "%s\n", out
            }' "${sources[@]}" > "$parts/korvel-deb-src.sources"
    fi

    local lists=()
    [ -f /etc/apt/sources.list ] && lists+=(/etc/apt/sources.list)
    for list in /etc/apt/sources.list.d/*.list; do
        [ -f "$list" ] && lists+=("$list")
    done
    if [ ${#lists[@]} -gt 0 ]; then
        awk -v codename="$codename" '
            $1 == "deb" {
                suite = ($2 ~ /^\[/) ? $4 : $3
                if (index(suite, codename) == 1) { $1 = "deb-src"; print }
            }' "${lists[@]}" > "$parts/korvel-deb-src.list"
    fi

    if ! grep -qs . "$parts"/korvel-deb-src.*; then
        echo "No Debian $codename source found in /etc/apt to take source packages from" >&2
        exit 1
    fi
}

fetch_sources() {
    local apt_dir="$deps_dir/apt"
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$deps_dir/src"
    write_source_lists "$apt_dir/sources.list.d"

    apt_options=(
        -o "Dir::Etc::SourceList=/dev/null"
        -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
        -o "Dir::State::Lists=$apt_dir/lists"
        -o "Dir::Cache=$apt_dir/cache"
        -o "APT::Get::Only-Source=true")
    # As root, apt downloads as the user _apt, who may not write into the build tree.
    if [ "$(id -u)" -eq 0 ]; then
        apt_options+=(-o "APT::Sandbox::User=root")
    fi
    apt-get "${apt_options[@]}" update -q
    fetch_source libpng1.6 libpng-dev
    fetch_source libjpeg-turbo libjpeg62-turbo-dev
}

# Fetches one source package: preferably the version the Linux build uses (that of
# the installed binary package), else the newest version that the mirror serves
# (a mirror may list a version whose files it does not have yet).
fetch_source() {
    local package="$1" binary="$2"
    local versions=()
    local installed
    installed="$(dpkg-query -W -f='${source:Version}' "$binary" 2>/dev/null || true)"
    [ -n "$installed" ] && versions+=("$installed")
    while read -r version; do
        if [ "$version" != "$installed" ]; then
            versions+=("$version")
        fi
    done < <(apt-cache "${apt_options[@]}" showsrc "$package" | sed -n 's/^Version: //p' | sort -rV)

    local version
    for version in "${versions[@]}"; do
        if (cd "$deps_dir/src" && apt-get "${apt_options[@]}" source -q "$package=$version"); then
            return 0
        fi
        echo "Source package $package $version could not be fetched; trying an older one" >&2
    done
    echo "No version of the source package $package could be fetched" >&2
    exit 1
}

source_dir_of() {
    find "$deps_dir/src" -mindepth 1 -maxdepth 1 -type d -name "$1-*" | sort | tail -n 1
}

if [ -z "$(source_dir_of libpng1.6)" ] || [ -z "$(source_dir_of libjpeg-turbo)" ]; then
    rm -rf "$deps_dir/src"
    fetch_sources
fi

png_source="$(source_dir_of libpng1.6)"
jpeg_source="$(source_dir_of libjpeg-turbo)"
rm -rf "$prefix" "$deps_dir/build"
mkdir -p "$deps_dir/build"
mkdir -p "$prefix/include" "$prefix/lib"

cross_configure() {
    cmake -S "$1" -B "$2" -G Ninja -Wno-dev \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" \
        "${@:3}" > "$2-configure.log" || { cat "$2-configure.log"; exit 1; }
}

# libpng: the static library and its headers, nothing else.
cross_configure "$png_source" "$deps_dir/build/png" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DSKIP_INSTALL_EXECUTABLES=ON -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON \
    -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include \
    -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a
cmake --build "$deps_dir/build/png" -j "$KORVEL_JOBS" --target png_static
cp "$deps_dir/build/png/libpng16.a" "$prefix/lib/libpng.a"
cp "$png_source/png.h" "$png_source/pngconf.h" "$deps_dir/build/png/pnglibconf.h" "$prefix/include/"

# libjpeg (libjpeg-turbo's libjpeg API with its SIMD code, built with nasm).
cross_configure "$jpeg_source" "$deps_dir/build/jpeg" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=ON -DREQUIRE_SIMD=ON
cmake --build "$deps_dir/build/jpeg" -j "$KORVEL_JOBS" --target jpeg-static
cp "$deps_dir/build/jpeg/libjpeg.a" "$prefix/lib/libjpeg.a"
cp "$jpeg_source/jpeglib.h" "$jpeg_source/jmorecfg.h" "$jpeg_source/jerror.h" "$prefix/include/"
# The framework defines JPEG_INTERNALS, so it needs the internal header as well.
cp "$jpeg_source/jpegint.h" "$prefix/include/"

# The framework includes jpeglib.h inside a namespace of its own and then names
# that namespace's `boolean`. jconfig.h skips its typedef once Windows' rpcndr.h has
# declared one (at global scope, which the framework has included by then), so the
# namespace would have none. Dropping that guard declares the same type, unsigned
# char, that the library was built with, so the ABI is unchanged.
jconfig="$deps_dir/build/jpeg/jconfig.h"
sed -e '/^#ifndef __RPCNDR_H__/{N;N;s/^#ifndef __RPCNDR_H__[^\n]*\n\(typedef unsigned char boolean;\)\n#endif/\1/}' \
    "$jconfig" > "$prefix/include/jconfig.h"
if grep -q '__RPCNDR_H__' "$prefix/include/jconfig.h" \
    || ! grep -q '^typedef unsigned char boolean;' "$prefix/include/jconfig.h"; then
    echo "jconfig.h declares boolean in an unexpected way; check the type before building" >&2
    exit 1
fi

touch "$stamp"
echo "Windows libpng and libjpeg: fetched and built in $SECONDS s, in $prefix"
