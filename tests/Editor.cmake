# The editor's window sizing and the display's trace (pure functions, no display needed).
korvel_add_test(EditorSizingTests SOURCES
    tests/EditorSizingTest.cpp)

# The editor window and main panel as real components under a virtual X server.
korvel_add_test(EditorGuiTests GUI SOURCES
    tests/EditorWindowTest.cpp
    tests/MainPanelLayoutTest.cpp
    tests/MainPanelGestureTest.cpp
    tests/ValueLabelTest.cpp
    tests/ValueLabelEditorTest.cpp
    tests/PanelPaintingTest.cpp)

set_property(TEST EditorSizingTests EditorGuiTests APPEND PROPERTY LABELS asan)
