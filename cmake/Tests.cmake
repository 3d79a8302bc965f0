# Test programs: GoogleTest executables that link the plug-in's shared code, so they
# exercise exactly the code the module ships. Every test runs with HOME and
# XDG_CONFIG_HOME inside the build tree, never the user's real folders.

find_package(GTest REQUIRED)
find_program(KORVEL_XVFB_RUN xvfb-run)

# Programs that open windows run under a virtual X server whose screen is 1920 x 1040, one
# at a time (RESOURCE_LOCK xvfb): xvfb-run -a picks its display number with a check that
# races when two servers start at once.
set(KORVEL_XVFB_COMMAND ${KORVEL_XVFB_RUN} -a -s "-screen 0 1920x1040x24")

set(KORVEL_TEST_HOME "${CMAKE_BINARY_DIR}/test-home")
file(MAKE_DIRECTORY "${KORVEL_TEST_HOME}/config")
set(KORVEL_TEST_ENVIRONMENT "HOME=${KORVEL_TEST_HOME}" "XDG_CONFIG_HOME=${KORVEL_TEST_HOME}/config")

add_library(korvel_test_main STATIC tests/helpers/TestMain.cpp)
target_link_libraries(korvel_test_main PUBLIC VYKKorvel GTest::gtest)
target_include_directories(korvel_test_main PUBLIC
    $<TARGET_PROPERTY:VYKKorvel,INCLUDE_DIRECTORIES>
    ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(korvel_test_main PUBLIC $<TARGET_PROPERTY:VYKKorvel,COMPILE_DEFINITIONS>)

# korvel_add_test(<name> [GUI] SOURCES <files...>)
#   A test program linking the shared code. GUI programs run under a virtual X
#   server whose screen is 1920 x 1040, so the display's user area is known.
function(korvel_add_test name)
    cmake_parse_arguments(ARG "GUI" "TIMEOUT" "SOURCES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE korvel_test_main)
    korvel_strict_warnings(${ARG_SOURCES})

    if(ARG_GUI)
        if(NOT KORVEL_XVFB_RUN)
            message(FATAL_ERROR "GUI tests need xvfb-run (package xvfb)")
        endif()
        add_test(NAME ${name}
                 COMMAND ${KORVEL_XVFB_COMMAND} $<TARGET_FILE:${name}>
                 WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
        set_tests_properties(${name} PROPERTIES RESOURCE_LOCK xvfb)
    else()
        add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    endif()

    set(timeout 600)
    if(ARG_TIMEOUT)
        set(timeout ${ARG_TIMEOUT})
    endif()
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${KORVEL_TEST_ENVIRONMENT}" TIMEOUT ${timeout})
endfunction()

# Each area of the product keeps its own list of test programs.
file(GLOB KORVEL_TEST_LISTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/*.cmake)
foreach(list_file IN LISTS KORVEL_TEST_LISTS)
    include(${list_file})
endforeach()
