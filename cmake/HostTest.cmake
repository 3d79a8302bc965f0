# Host-level programs: they load the built module the way a host does and check what a
# host sees. They do not use GoogleTest, so the same programs also cross-build for
# Windows (cmake/Windows.cmake runs them under Wine).

# korvel_add_bundle_test(<name> <program> [LABELS <labels...>])
#   Runs the program on the built Linux bundle, in the tests' own home folder.
function(korvel_add_bundle_test name program)
    cmake_parse_arguments(ARG "" "" "LABELS" ${ARGN})
    add_dependencies(${program} VYKKorvel_VST3)
    add_test(NAME ${name}
             COMMAND ${program}
                     "$<TARGET_GENEX_EVAL:VYKKorvel_VST3,$<TARGET_PROPERTY:VYKKorvel_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>")
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "${KORVEL_TEST_ENVIRONMENT}" TIMEOUT 300 LABELS "${ARG_LABELS}")
endfunction()

# korvel_add_hosting_program(<name> <source>)
#   A console program on the framework's own VST3 hosting, built after the module.
function(korvel_add_hosting_program name source)
    juce_add_console_app(${name} PRODUCT_NAME "${name}")
    target_sources(${name} PRIVATE ${source})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_compile_definitions(${name} PRIVATE
        JUCE_PLUGINHOST_VST3=1
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0)
    target_link_libraries(${name} PRIVATE
        juce::juce_audio_processors
        juce::juce_recommended_config_flags)
    korvel_strict_warnings(${source})
    add_dependencies(${name} VYKKorvel_VST3)
endfunction()

# On the framework's own VST3 hosting.
korvel_add_hosting_program(KorvelHostTest tests/host/HostLevelTest.cpp)

# On the bare VST3 interfaces (the SDK headers inside the framework, and the SDK files
# that define the interface IDs), feeding the module damaged saved states and values
# outside 0..1.
set(KORVEL_VST3_SDK_DIR "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/VST3_SDK")

# korvel_use_vst3_interfaces(<target>)
#   The SDK's interface headers and the files that define the interface IDs a host uses.
function(korvel_use_vst3_interfaces target)
    target_sources(${target} PRIVATE
        ${KORVEL_VST3_SDK_DIR}/pluginterfaces/base/funknown.cpp
        ${KORVEL_VST3_SDK_DIR}/pluginterfaces/base/coreiids.cpp
        ${KORVEL_VST3_SDK_DIR}/public.sdk/source/vst/vstinitiids.cpp)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_include_directories(${target} SYSTEM PRIVATE ${KORVEL_VST3_SDK_DIR})
endfunction()

juce_add_console_app(KorvelHostRobustness PRODUCT_NAME "KorvelHostRobustness")
target_sources(KorvelHostRobustness PRIVATE
    tests/host/HostRobustnessTest.cpp
    tests/host/PrivateDataLengthChecks.cpp
    tests/host/HostValueChecks.cpp
    tests/host/HostBlockChecks.cpp)
korvel_use_vst3_interfaces(KorvelHostRobustness)
target_compile_definitions(KorvelHostRobustness PRIVATE JUCE_USE_CURL=0)
target_link_libraries(KorvelHostRobustness PRIVATE
    juce::juce_core
    juce::juce_recommended_config_flags
    $<$<PLATFORM_ID:Windows>:ole32>)
korvel_strict_warnings(tests/host/HostRobustnessTest.cpp
                       tests/host/PrivateDataLengthChecks.cpp
                       tests/host/HostValueChecks.cpp
                       tests/host/HostBlockChecks.cpp)

if(NOT CMAKE_CROSSCOMPILING)
    korvel_add_bundle_test(HostLoadsVst3Bundle KorvelHostTest)
    # The test is named after its program, so the AddressSanitizer tree can build it.
    korvel_add_bundle_test(KorvelHostRobustness KorvelHostRobustness LABELS asan)
else()
    add_dependencies(KorvelHostRobustness VYKKorvel_VST3)
endif()
