# The editor's top bar: buttons, look-and-feels, display-size preferences, the preset
# menu and dialogs. Real menus and dialogs open, so it runs on the virtual X server.
korvel_add_test(TopBarTests GUI SOURCES
    tests/GuiScaleSettingsTest.cpp
    tests/MenuBarTest.cpp
    tests/PresetDialogsTest.cpp
    tests/PresetMenuTest.cpp
    tests/TopBarProcessorTest.cpp
    tests/TopBarLookAndFeelTest.cpp
    tests/TopBarTestSupport.cpp
    tests/TopBarTestSupport.h)

# The same tests (those without the processor) once more under AddressSanitizer, with
# the bar and the framework compiled for it: a menu or dialog result delivered after
# the editor has closed must touch nothing that was freed.
option(KORVEL_ASAN_TESTS "Also run the top bar's tests under AddressSanitizer" ON)

if(KORVEL_ASAN_TESTS AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(asan_test_sources
        tests/GuiScaleSettingsTest.cpp
        tests/MenuBarTest.cpp
        tests/PresetDialogsTest.cpp
        tests/PresetMenuTest.cpp
        tests/TopBarLookAndFeelTest.cpp
        tests/TopBarTestSupport.cpp)

    juce_add_console_app(TopBarAsanTests PRODUCT_NAME "TopBarAsanTests")
    target_sources(TopBarAsanTests PRIVATE
        ${asan_test_sources}
        tests/helpers/TestMain.cpp
        ${KORVEL_TOP_BAR_SOURCES}
        processor/SettingsStore.cpp)
    target_include_directories(TopBarAsanTests PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
    target_compile_definitions(TopBarAsanTests PRIVATE
        JUCE_MODAL_LOOPS_PERMITTED=0
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_STRICT_REFCOUNTEDPOINTER=1)
    target_compile_options(TopBarAsanTests PRIVATE -fsanitize=address -fno-omit-frame-pointer)
    target_link_options(TopBarAsanTests PRIVATE -fsanitize=address)
    target_link_libraries(TopBarAsanTests PRIVATE
        KorvelResources
        GTest::gtest
        juce::juce_gui_basics
        juce::juce_audio_processors
        juce::juce_recommended_config_flags)

    add_test(NAME TopBarAsanTests
             COMMAND ${KORVEL_XVFB_RUN} -a -s "-screen 0 1920x1040x24" $<TARGET_FILE:TopBarAsanTests>
             WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    # Leaks are not what this run looks for, and the X and font libraries keep caches
    # until the process ends.
    set_tests_properties(TopBarAsanTests PROPERTIES
        ENVIRONMENT "${KORVEL_TEST_ENVIRONMENT};ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"
        TIMEOUT 600)
endif()
