# The editor's main window and main panel.
set(KORVEL_EDITOR_SOURCES)
