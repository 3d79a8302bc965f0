# The editor's top bar: buttons, menus, dialogs and display-size preferences.
set(KORVEL_TOP_BAR_SOURCES
    editor/DialogLookAndFeel.cpp
    editor/DialogLookAndFeel.h
    editor/GuiScaleSettings.cpp
    editor/GuiScaleSettings.h
    editor/IconButton.cpp
    editor/IconButton.h
    editor/MenuBar.cpp
    editor/MenuBar.h
    editor/MenuBarLookAndFeel.cpp
    editor/MenuBarLookAndFeel.h
    editor/PresetDialogs.cpp
    editor/PresetMenu.cpp
    editor/SettingsMenu.cpp)
