# Embedded files, built into the module as binary data in the namespace KorvelResources:
# the main panel's background image and the settings icon's SVG text.
juce_add_binary_data(KorvelResources
    NAMESPACE KorvelResources
    HEADER_NAME KorvelResources.h
    SOURCES
        ${PROJECT_SOURCE_DIR}/resources/background.png
        ${PROJECT_SOURCE_DIR}/resources/settings-icon.svg)

target_link_libraries(VYKKorvel PRIVATE KorvelResources)
