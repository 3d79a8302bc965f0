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
    tests/TopBarTestSupport.h
    tests/helpers/PresetNameCases.h)
# Also in the AddressSanitizer tree (scripts/test-sanitizers.sh): menu and dialog results
# delivered after the editor has closed must touch nothing that was freed.
set_property(TEST TopBarTests APPEND PROPERTY LABELS asan)

