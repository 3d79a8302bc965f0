# Embedded files, built into the module as binary data in the namespace KorvelResources:
# the main panel's background image and the settings icon's SVG text.
juce_add_binary_data(KorvelResources
    NAMESPACE KorvelResources
    HEADER_NAME KorvelResources.h
    SOURCES
        ${PROJECT_SOURCE_DIR}/resources/background.png
        ${PROJECT_SOURCE_DIR}/resources/settings-icon.svg)

target_link_libraries(VYKKorvel PRIVATE KorvelResources)

# The framework's binary-data rule depends only on its list of file names, so an edited
# image would not be re-embedded until the next configure. Make the files themselves
# dependencies of the generated code.
add_custom_command(
    OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_KorvelResources/JuceLibraryCode/BinaryData1.cpp
    APPEND
    DEPENDS
        ${PROJECT_SOURCE_DIR}/resources/background.png
        ${PROJECT_SOURCE_DIR}/resources/settings-icon.svg)

# The program that paints resources/background.png. The PNG is committed, so the plug-in
# never needs this tool; build it only to change the artwork:
#   cmake -B build/gen -DKORVEL_RESOURCE_GENERATOR=ON
#   cmake --build build/gen --target KorvelBackgroundGenerator
#   <the program> resources/background.png --preview build/gen/background-preview.png
option(KORVEL_RESOURCE_GENERATOR "Build the program that paints the background image" OFF)

if(KORVEL_RESOURCE_GENERATOR)
    juce_add_console_app(KorvelBackgroundGenerator
        PRODUCT_NAME "Korvel Background Generator")

    set(KORVEL_GENERATOR_SOURCES
        ${PROJECT_SOURCE_DIR}/resources/generator/BackgroundGenerator.cpp
        ${PROJECT_SOURCE_DIR}/resources/generator/FaceplatePainter.cpp
        ${PROJECT_SOURCE_DIR}/resources/generator/ControlFittings.cpp)

    target_sources(KorvelBackgroundGenerator PRIVATE ${KORVEL_GENERATOR_SOURCES})
    korvel_strict_warnings(${KORVEL_GENERATOR_SOURCES})

    target_compile_definitions(KorvelBackgroundGenerator
        PRIVATE
            JUCE_WEB_BROWSER=0
            JUCE_USE_CURL=0
            JUCE_MODAL_LOOPS_PERMITTED=0)

    target_link_libraries(KorvelBackgroundGenerator
        PRIVATE
            juce::juce_core
            juce::juce_events
            juce::juce_graphics
        PUBLIC
            juce::juce_recommended_config_flags)
endif()
