# Loads, unloads and loads the built module again in one process, as a host that rescans
# its plug-ins does. A plain program without GoogleTest, so it cross-builds too; the
# Windows tests run it under Wine.
juce_add_console_app(KorvelModuleReload PRODUCT_NAME "KorvelModuleReload")
target_sources(KorvelModuleReload PRIVATE tests/host/ModuleReload.cpp)
target_include_directories(KorvelModuleReload PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(KorvelModuleReload PRIVATE
    JUCE_PLUGINHOST_VST3=1
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0)
target_link_libraries(KorvelModuleReload PRIVATE juce::juce_audio_processors juce::juce_recommended_config_flags)
korvel_strict_warnings(tests/host/ModuleReload.cpp)
add_dependencies(KorvelModuleReload VYKKorvel_VST3)

if(NOT CMAKE_CROSSCOMPILING)
    add_test(NAME KorvelModuleReload
             COMMAND KorvelModuleReload
                     "$<TARGET_GENEX_EVAL:VYKKorvel_VST3,$<TARGET_PROPERTY:VYKKorvel_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>")
    set_tests_properties(KorvelModuleReload PROPERTIES ENVIRONMENT "${KORVEL_TEST_ENVIRONMENT}" TIMEOUT 300)
endif()
