# The editor's top bar: buttons, menus, dialogs and display-size preferences.
set(KORVEL_TOP_BAR_SOURCES
    editor/MenuBar.cpp
    editor/MenuBar.h)
