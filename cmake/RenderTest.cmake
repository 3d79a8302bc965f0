# The two render programs that compare the Linux and the Windows module's sound. Built
# natively with the tests and cross-built with the Windows tests; the Windows tests run
# both builds and compare (tests/windows/CompareRenders.cmake). Plain programs without
# GoogleTest, so they cross-build.

# The module's renders, through the framework's VST3 hosting as a host loads the module.
juce_add_console_app(KorvelRender PRODUCT_NAME "KorvelRender")
target_sources(KorvelRender PRIVATE tests/render/ModuleRender.cpp)
target_include_directories(KorvelRender PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(KorvelRender PRIVATE
    JUCE_PLUGINHOST_VST3=1
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0)
target_link_libraries(KorvelRender PRIVATE juce::juce_audio_processors juce::juce_recommended_config_flags)
korvel_strict_warnings(tests/render/ModuleRender.cpp)
add_dependencies(KorvelRender VYKKorvel_VST3)

# The renders with random draws, through the shared code with the random state fixed.
add_executable(KorvelRenderShared tests/render/SharedCodeRender.cpp)
target_link_libraries(KorvelRenderShared PRIVATE VYKKorvel juce::juce_recommended_config_flags)
target_include_directories(KorvelRenderShared PRIVATE $<TARGET_PROPERTY:VYKKorvel,INCLUDE_DIRECTORIES> ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(KorvelRenderShared PRIVATE $<TARGET_PROPERTY:VYKKorvel,COMPILE_DEFINITIONS>)
korvel_strict_warnings(tests/render/SharedCodeRender.cpp)
