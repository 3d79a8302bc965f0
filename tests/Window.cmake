# The editor as a real top-level window on the virtual X server, read back from the
# X server's own framebuffer. A JUCEApplication of its own (no GoogleTest), so it
# links the shared code directly; only this program links libX11 for the grab.
find_package(PkgConfig REQUIRED)
pkg_check_modules(KORVEL_X11 REQUIRED IMPORTED_TARGET x11 xtst)

if(NOT KORVEL_XVFB_RUN)
    message(FATAL_ERROR "The window test needs xvfb-run (package xvfb)")
endif()

set(KORVEL_WINDOW_TEST_SOURCES
    tests/window/KorvelWindowTest.cpp
    tests/window/UserSteps.cpp
    tests/window/XScreenGrab.cpp
    tests/window/XSyntheticInput.cpp)

add_executable(KorvelWindowTest ${KORVEL_WINDOW_TEST_SOURCES})
target_link_libraries(KorvelWindowTest PRIVATE VYKKorvel PkgConfig::KORVEL_X11)
target_include_directories(KorvelWindowTest PRIVATE
    $<TARGET_PROPERTY:VYKKorvel,INCLUDE_DIRECTORIES>
    ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(KorvelWindowTest PRIVATE $<TARGET_PROPERTY:VYKKorvel,COMPILE_DEFINITIONS>)
korvel_strict_warnings(${KORVEL_WINDOW_TEST_SOURCES})

add_test(NAME KorvelWindowTest
         COMMAND ${KORVEL_XVFB_COMMAND} $<TARGET_FILE:KorvelWindowTest>
         WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(KorvelWindowTest PROPERTIES
    ENVIRONMENT "${KORVEL_TEST_ENVIRONMENT}" TIMEOUT 240 RESOURCE_LOCK xvfb)

# A fresh editor on a desktop of two monitors, the primary one listed first.
add_test(NAME KorvelWindowTwoMonitorsTest
         COMMAND ${KORVEL_XVFB_RUN} -a -s "+xinerama -screen 0 1920x1040x24 -screen 1 3840x2100x24"
                 $<TARGET_FILE:KorvelWindowTest> --two-monitors
         WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(KorvelWindowTwoMonitorsTest PROPERTIES
    ENVIRONMENT "${KORVEL_TEST_ENVIRONMENT}" TIMEOUT 120 RESOURCE_LOCK xvfb)

# The framework's X11 window system as the editor's windows meet it, in process.
korvel_add_test(WindowSystemTests GUI SOURCES tests/XEventQueueTest.cpp tests/window/XSyntheticInput.cpp)
target_link_libraries(WindowSystemTests PRIVATE PkgConfig::KORVEL_X11)
