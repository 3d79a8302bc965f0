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
