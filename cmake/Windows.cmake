# The Windows x64 module, cross-built with MinGW-w64 (cmake/toolchains/mingw-w64-x86_64.cmake)
# and Debian's JUCE. With KORVEL_WINDOWS_TESTS the Windows test programs are built too,
# and CTest runs them under Wine in a prefix of its own inside the build tree.

option(KORVEL_WINDOWS_TESTS "Build the Windows test programs and run them under Wine" OFF)

enable_language(RC)

# The module and every program carry their C and C++ runtimes, so no MinGW DLL has to
# travel with them.
foreach(kind EXE SHARED MODULE)
    string(APPEND CMAKE_${kind}_LINKER_FLAGS " -static -static-libgcc -static-libstdc++")
endforeach()

# Debian's JUCE leaves out its bundled zlib, libpng and libjpeg and takes the system's.
# For Windows, zlib comes from libz-mingw-w64-dev and the other two from
# scripts/windows-deps.sh, which cross-builds them from Debian's source packages.
set(KORVEL_WINDOWS_DEPS_DIR "${CMAKE_BINARY_DIR}/third-party/prefix" CACHE PATH
    "Folder with include/ and lib/ of the cross-built libpng and libjpeg")
foreach(library IN ITEMS png jpeg)
    if(NOT EXISTS "${KORVEL_WINDOWS_DEPS_DIR}/lib/lib${library}.a")
        get_filename_component(deps_parent "${KORVEL_WINDOWS_DEPS_DIR}" DIRECTORY)
        message(FATAL_ERROR "No Windows lib${library} in ${KORVEL_WINDOWS_DEPS_DIR}: "
                            "run scripts/windows-deps.sh ${deps_parent} first")
    endif()
endforeach()
find_library(KORVEL_MINGW_ZLIB NAMES libz.a REQUIRED)

add_library(korvel_windows_image_libraries INTERFACE)
target_include_directories(korvel_windows_image_libraries SYSTEM INTERFACE "${KORVEL_WINDOWS_DEPS_DIR}/include")
target_link_libraries(korvel_windows_image_libraries INTERFACE
    "${KORVEL_WINDOWS_DEPS_DIR}/lib/libpng.a"
    "${KORVEL_WINDOWS_DEPS_DIR}/lib/libjpeg.a"
    "${KORVEL_MINGW_ZLIB}")
target_link_libraries(VYKKorvel PRIVATE korvel_windows_image_libraries)

# The window peer repaints at about one frame's pace where the display output cannot
# report vertical blanks (Wine, some display setups), instead of never after its first
# paint. Every Windows target that links juce_gui_basics compiles the edited file.
korvel_edit_framework_source(
    TARGET juce_gui_basics
    UNITY juce_gui_basics.cpp
    FILE native/juce_win32_Windowing.cpp
    EDITS cmake/framework-edits/win32-repaint-without-vblank.edit)

# The version resource, filled from the plug-in target's own identity.
get_target_property(KORVEL_COMPANY_NAME VYKKorvel JUCE_COMPANY_NAME)
get_target_property(KORVEL_PRODUCT_NAME VYKKorvel JUCE_PRODUCT_NAME)
get_target_property(KORVEL_VERSION VYKKorvel JUCE_VERSION)
string(REPLACE "." ";" KORVEL_VERSION_PARTS "${KORVEL_VERSION}")
list(GET KORVEL_VERSION_PARTS 0 KORVEL_VERSION_MAJOR)
list(GET KORVEL_VERSION_PARTS 1 KORVEL_VERSION_MINOR)
list(GET KORVEL_VERSION_PARTS 2 KORVEL_VERSION_PATCH)
configure_file(${PROJECT_SOURCE_DIR}/resources/windows/VersionInfo.rc.in
               ${CMAKE_BINARY_DIR}/VersionInfo.rc @ONLY)
target_sources(VYKKorvel_VST3 PRIVATE ${CMAKE_BINARY_DIR}/VersionInfo.rc)

# The shipped module carries no symbol table (it would double the file's size).
target_link_options(VYKKorvel_VST3 PRIVATE $<$<CONFIG:Release>:-s>)

if(NOT KORVEL_WINDOWS_TESTS)
    return()
endif()

enable_testing()

find_program(KORVEL_WINE NAMES wine wine64 PATHS /usr/lib/wine REQUIRED)
find_program(KORVEL_WINESERVER NAMES wineserver PATHS /usr/lib/wine REQUIRED)
find_program(KORVEL_MINGW_OBJDUMP NAMES x86_64-w64-mingw32-objdump REQUIRED)

# Every Wine run without a window shares one prefix in the build tree and needs no
# display; the programs that open windows have their own (below).
set(KORVEL_WINE_PREFIX "${CMAKE_BINARY_DIR}/wine-prefix")
set(KORVEL_WINE_GUI_PREFIX "${CMAKE_BINARY_DIR}/wine-prefix-gui")
set(KORVEL_WINE_SETTINGS "WINEDEBUG=-all" "WINEDLLOVERRIDES=mscoree,mshtml=")
set(KORVEL_WINE_ENVIRONMENT "WINEPREFIX=${KORVEL_WINE_PREFIX}" ${KORVEL_WINE_SETTINGS})

# korvel_add_wine_test(<name> COMMAND <program> <arguments...>)
function(korvel_add_wine_test name)
    cmake_parse_arguments(ARG "" "" "COMMAND" ${ARGN})
    add_test(NAME ${name} COMMAND ${ARG_COMMAND})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "${KORVEL_WINE_ENVIRONMENT}"
        ENVIRONMENT_MODIFICATION "DISPLAY=unset:;WAYLAND_DISPLAY=unset:"
        FIXTURES_REQUIRED WinePrefix
        TIMEOUT 300)
endfunction()

# korvel_add_shared_code_program(<name> <source>)
#   A Windows console program that links the plug-in's shared code, as the module does.
function(korvel_add_shared_code_program name source)
    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE VYKKorvel juce::juce_recommended_config_flags)
    target_include_directories(${name} PRIVATE $<TARGET_PROPERTY:VYKKorvel,INCLUDE_DIRECTORIES> ${PROJECT_SOURCE_DIR}/tests)
    target_compile_definitions(${name} PRIVATE $<TARGET_PROPERTY:VYKKorvel,COMPILE_DEFINITIONS>)
    korvel_strict_warnings(${source})
endfunction()

# korvel_add_wine_prefix(<name, also its fixture> <prefix folder>)
#   Makes the prefix once, before the tests that require the fixture.
function(korvel_add_wine_prefix name prefix)
    add_test(NAME ${name} COMMAND ${CMAKE_COMMAND}
             -DWINE=${KORVEL_WINE} -DWINESERVER=${KORVEL_WINESERVER} -DPREFIX=${prefix}
             -P ${PROJECT_SOURCE_DIR}/tests/windows/MakeWinePrefix.cmake)
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "WINEPREFIX=${prefix};${KORVEL_WINE_SETTINGS}"
        ENVIRONMENT_MODIFICATION "DISPLAY=unset:;WAYLAND_DISPLAY=unset:"
        FIXTURES_SETUP ${name}
        TIMEOUT 300)
endfunction()

korvel_add_wine_prefix(WinePrefix ${KORVEL_WINE_PREFIX})

# The module file itself: a 64-bit DLL with the VST3 entry points that needs no MinGW DLL.
add_test(NAME WindowsModuleExportsAndImports COMMAND ${CMAKE_COMMAND}
         -DOBJDUMP=${KORVEL_MINGW_OBJDUMP} "-DMODULE=$<TARGET_FILE:VYKKorvel_VST3>"
         -P ${PROJECT_SOURCE_DIR}/tests/windows/CheckModuleFile.cmake)

# The framework's VST3 hosting, cross-built, loads the module as a Windows host does.
# On Windows JUCE 7.0.5's host takes the DLL inside the bundle, not the bundle folder;
# Wine maps the build machine's root folder to drive Z:.
include(${PROJECT_SOURCE_DIR}/cmake/HostTest.cmake)
target_link_libraries(KorvelHostTest PRIVATE korvel_windows_image_libraries)
korvel_add_wine_test(WindowsHostLoadsModule
    COMMAND ${KORVEL_WINE} $<TARGET_FILE:KorvelHostTest> "Z:$<TARGET_FILE:VYKKorvel_VST3>")
korvel_add_wine_test(WindowsHostRobustness
    COMMAND ${KORVEL_WINE} $<TARGET_FILE:KorvelHostRobustness> "Z:$<TARGET_FILE:VYKKorvel_VST3>")

# Reads the module's version resource through GetFileVersionInfo and VerQueryValue.
add_executable(KorvelVersionResourceCheck tests/windows/VersionResourceCheck.cpp)
target_link_libraries(KorvelVersionResourceCheck PRIVATE version)
target_compile_options(KorvelVersionResourceCheck PRIVATE -municode)
target_link_options(KorvelVersionResourceCheck PRIVATE -municode)
korvel_strict_warnings(tests/windows/VersionResourceCheck.cpp)
add_dependencies(KorvelVersionResourceCheck VYKKorvel_VST3)
korvel_add_wine_test(WindowsModuleVersionResource
    COMMAND ${KORVEL_WINE} $<TARGET_FILE:KorvelVersionResourceCheck> "Z:$<TARGET_FILE:VYKKorvel_VST3>")

# Saves a user preset through the shared code that the module ships, then looks for the
# file in the Wine prefix's roaming application-data folder from the build machine's side.
korvel_add_shared_code_program(KorvelWindowsPresetSave tests/windows/PresetSaveCheck.cpp)
korvel_add_wine_test(WindowsPresetLandsInRoamingAppData
    COMMAND ${CMAKE_COMMAND}
            -DWINE=${KORVEL_WINE} -DPROGRAM=$<TARGET_FILE:KorvelWindowsPresetSave> -DPREFIX=${KORVEL_WINE_PREFIX}
            -P ${PROJECT_SOURCE_DIR}/tests/windows/CheckPresetFolder.cmake)

# The framework's PNG and JPEG codecs on the cross-built libpng and libjpeg.
korvel_add_shared_code_program(KorvelWindowsImageCodecs tests/windows/ImageCodecCheck.cpp)
target_link_libraries(KorvelWindowsImageCodecs PRIVATE KorvelResources)
korvel_add_wine_test(WindowsImageCodecs COMMAND ${KORVEL_WINE} $<TARGET_FILE:KorvelWindowsImageCodecs>)

# Sound parity: the same fixed cases rendered by the Linux module (native programs from
# the native test tree, which scripts/test.sh builds first) and by the Windows module
# under Wine, then compared sample by sample.
set(KORVEL_NATIVE_TEST_DIR "${PROJECT_SOURCE_DIR}/build/test" CACHE PATH
    "The native test build tree whose render programs and module the Windows renders are compared with")
include(${PROJECT_SOURCE_DIR}/cmake/RenderTest.cmake)
target_link_libraries(KorvelRender PRIVATE korvel_windows_image_libraries)
korvel_add_wine_test(WindowsRendersMatchLinux
    COMMAND ${CMAKE_COMMAND}
            -DWINE=${KORVEL_WINE} -DNATIVE_DIR=${KORVEL_NATIVE_TEST_DIR}
            -DRENDER=$<TARGET_FILE:KorvelRender> -DRENDER_SHARED=$<TARGET_FILE:KorvelRenderShared>
            "-DMODULE=Z:$<TARGET_FILE:VYKKorvel_VST3>" -DOUTPUT=${CMAKE_BINARY_DIR}/renders
            -P ${PROJECT_SOURCE_DIR}/tests/windows/CompareRenders.cmake)

# The editor under Wine as a real top-level window on a virtual X server, used through
# synthetic input. Programs that open windows get a prefix of their own: a Wine server
# binds its desktop to the display of the first program that needs one, and the tests
# above run with no display at all. One program at a time (RESOURCE_LOCK wine-gui); the
# runner ends the server after each, so the next one may bring another display.
find_program(KORVEL_XVFB_RUN xvfb-run REQUIRED)
korvel_add_wine_prefix(WineGuiPrefix ${KORVEL_WINE_GUI_PREFIX})

# korvel_add_wine_gui_test(<name> SCREENS <Xvfb screen options> PROGRAMS <program and arguments, ";" between programs>)
function(korvel_add_wine_gui_test name)
    cmake_parse_arguments(ARG "" "SCREENS" "PROGRAMS" ${ARGN})
    string(REPLACE ";" "|" programs "${ARG_PROGRAMS}")
    add_test(NAME ${name}
             COMMAND ${KORVEL_XVFB_RUN} -a -s "${ARG_SCREENS}"
                     ${CMAKE_COMMAND} -DWINE=${KORVEL_WINE} -DWINESERVER=${KORVEL_WINESERVER} "-DPROGRAMS=${programs}"
                     -P ${PROJECT_SOURCE_DIR}/tests/windows/RunWineGui.cmake
             WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "WINEPREFIX=${KORVEL_WINE_GUI_PREFIX};${KORVEL_WINE_SETTINGS}"
        FIXTURES_REQUIRED WineGuiPrefix
        RESOURCE_LOCK wine-gui
        TIMEOUT 300)
endfunction()

korvel_add_shared_code_program(KorvelWineEditor tests/windows/EditorUnderWine.cpp)
target_sources(KorvelWineEditor PRIVATE tests/windows/Win32Desktop.cpp tests/window/UserSteps.cpp)
korvel_strict_warnings(tests/windows/Win32Desktop.cpp tests/window/UserSteps.cpp)
# Load, unload and load the module again in one process, with its editor open: on the
# same display as the editor test (the framework's hosting side crashes on Wine's
# display-less driver when it opens an editor).
include(${PROJECT_SOURCE_DIR}/cmake/ModuleReloadTest.cmake)
target_link_libraries(KorvelModuleReload PRIVATE korvel_windows_image_libraries)

korvel_add_wine_gui_test(WindowsEditorUnderWine
    SCREENS "-screen 0 1920x1040x24"
    PROGRAMS "$<TARGET_FILE:KorvelWineEditor> --compare-with Z:${KORVEL_NATIVE_TEST_DIR}/snapshots/window-editor-100.png"
             "$<TARGET_FILE:KorvelModuleReload> \"Z:$<TARGET_FILE:VYKKorvel_VST3>\"")
korvel_add_wine_gui_test(WindowsEditorOnTwoMonitors
    SCREENS "+xinerama -screen 0 1920x1040x24 -screen 1 3840x2100x24"
    PROGRAMS "$<TARGET_FILE:KorvelWineEditor> two-monitors")
