# A small host built on the framework's own VST3 hosting. It loads the built bundle
# the way a host does and checks what a host sees. It does not use GoogleTest, so the
# same program also cross-builds for Windows.

juce_add_console_app(KorvelHostTest PRODUCT_NAME "KorvelHostTest")
target_sources(KorvelHostTest PRIVATE tests/host/HostLevelTest.cpp)
target_include_directories(KorvelHostTest PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(KorvelHostTest PRIVATE
    JUCE_PLUGINHOST_VST3=1
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0)
target_link_libraries(KorvelHostTest PRIVATE
    juce::juce_audio_processors
    juce::juce_recommended_config_flags)
korvel_strict_warnings(tests/host/HostLevelTest.cpp)

if(NOT CMAKE_CROSSCOMPILING)
    add_dependencies(KorvelHostTest VYKKorvel_VST3)
    add_test(NAME HostLoadsVst3Bundle
             COMMAND KorvelHostTest
                     "$<TARGET_GENEX_EVAL:VYKKorvel_VST3,$<TARGET_PROPERTY:VYKKorvel_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>")
    set_tests_properties(HostLoadsVst3Bundle PROPERTIES
        ENVIRONMENT "${KORVEL_TEST_ENVIRONMENT}" TIMEOUT 300)
endif()

# A host of our own on the bare VST3 interfaces (the SDK headers inside the framework, and
# the SDK files that define the interface IDs), feeding the module damaged saved states
# and values outside 0..1. Plain checks, no GoogleTest, so it also cross-builds for Windows.
set(KORVEL_VST3_SDK_DIR "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/VST3_SDK")
juce_add_console_app(KorvelHostRobustness PRODUCT_NAME "KorvelHostRobustness")
target_sources(KorvelHostRobustness PRIVATE
    tests/host/HostRobustnessTest.cpp
    ${KORVEL_VST3_SDK_DIR}/pluginterfaces/base/funknown.cpp
    ${KORVEL_VST3_SDK_DIR}/pluginterfaces/base/coreiids.cpp
    ${KORVEL_VST3_SDK_DIR}/public.sdk/source/vst/vstinitiids.cpp)
target_include_directories(KorvelHostRobustness PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_include_directories(KorvelHostRobustness SYSTEM PRIVATE ${KORVEL_VST3_SDK_DIR})
target_compile_definitions(KorvelHostRobustness PRIVATE JUCE_USE_CURL=0 JUCE_WEB_BROWSER=0)
target_link_libraries(KorvelHostRobustness PRIVATE
    juce::juce_core
    juce::juce_recommended_config_flags
    $<$<PLATFORM_ID:Windows>:ole32>)
korvel_strict_warnings(tests/host/HostRobustnessTest.cpp)
add_dependencies(KorvelHostRobustness VYKKorvel_VST3)

if(NOT CMAKE_CROSSCOMPILING)
    add_test(NAME KorvelHostRobustness
             COMMAND KorvelHostRobustness
                     "$<TARGET_GENEX_EVAL:VYKKorvel_VST3,$<TARGET_PROPERTY:VYKKorvel_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>")
    set_tests_properties(KorvelHostRobustness PROPERTIES
        ENVIRONMENT "${KORVEL_TEST_ENVIRONMENT}" TIMEOUT 300 LABELS asan)
endif()
