# Cross build for 64-bit Windows with Debian's MinGW-w64 (posix thread model: the
# framework's std::mutex and std::thread need it). The framework stays Debian's JUCE:
# its Linux juceaide runs on the build machine and serves the cross build as it is.
#
#   cmake -S . -B build/windows -G Ninja \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KORVEL_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KORVEL_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KORVEL_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${KORVEL_MINGW_TRIPLET}-windres)
set(CMAKE_ASM_NASM_OBJECT_FORMAT win64)

# Libraries and headers come from the MinGW tree only; build tools and CMake
# packages (the framework's config and juceaide) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${KORVEL_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

if(NOT JUCE_DIR)
    file(GLOB KORVEL_DEBIAN_JUCE_DIRS /usr/lib/*/cmake/JUCE-7.*)
    if(KORVEL_DEBIAN_JUCE_DIRS)
        list(GET KORVEL_DEBIAN_JUCE_DIRS 0 KORVEL_DEBIAN_JUCE_DIR)
        set(JUCE_DIR "${KORVEL_DEBIAN_JUCE_DIR}" CACHE PATH "Debian's JUCE CMake config, used for the cross build")
    endif()
endif()
