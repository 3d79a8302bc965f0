# The editor as a Linux host embeds it: a host of our own loads the built module through
# the VST3 interfaces and attaches the editor's view to an X window of its own, under a
# virtual X server with openbox. Only the module's own copy of the framework runs the
# editor; the host links the framework's core and graphics for its checks and snapshots.
# Included after Foundation.cmake, which brings in cmake/HostTest.cmake and its VST3 helpers.
if(NOT WIN32)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(KORVEL_EMBEDDING_X11 REQUIRED IMPORTED_TARGET x11 xtst)

    set(KORVEL_EMBEDDING_TEST_SOURCES
        tests/embedding/EmbeddedEditorTest.cpp
        tests/embedding/EmbeddingHost.cpp
        tests/embedding/HostXErrors.cpp
        tests/window/XScreenGrab.cpp
        tests/window/XSyntheticInput.cpp)

    juce_add_console_app(KorvelEmbeddedEditorTest PRODUCT_NAME "KorvelEmbeddedEditorTest")
    target_sources(KorvelEmbeddedEditorTest PRIVATE ${KORVEL_EMBEDDING_TEST_SOURCES} tests/embedding/PlugViewIids.cpp)
    korvel_use_vst3_interfaces(KorvelEmbeddedEditorTest)
    target_compile_definitions(KorvelEmbeddedEditorTest PRIVATE JUCE_USE_CURL=0 JUCE_WEB_BROWSER=0)
    target_link_libraries(KorvelEmbeddedEditorTest PRIVATE
        juce::juce_core
        juce::juce_events
        juce::juce_graphics
        juce::juce_recommended_config_flags
        PkgConfig::KORVEL_EMBEDDING_X11)
    korvel_strict_warnings(${KORVEL_EMBEDDING_TEST_SOURCES})
    add_dependencies(KorvelEmbeddedEditorTest VYKKorvel_VST3)

    foreach(check host-focus plugin-focus x-errors)
        add_test(NAME KorvelEmbeddedEditor-${check}
                 COMMAND ${KORVEL_XVFB_COMMAND} $<TARGET_FILE:KorvelEmbeddedEditorTest>
                         "$<TARGET_GENEX_EVAL:VYKKorvel_VST3,$<TARGET_PROPERTY:VYKKorvel_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>"
                         ${check}
                 WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
        set_tests_properties(KorvelEmbeddedEditor-${check} PROPERTIES
            ENVIRONMENT "${KORVEL_TEST_ENVIRONMENT}" TIMEOUT 300 RESOURCE_LOCK xvfb)
    endforeach()
endif()
