# The editor's main window and main panel.
set(KORVEL_EDITOR_SOURCES
    editor/DisplayTrace.cpp
    editor/DisplayTrace.h
    editor/EditorSizing.cpp
    editor/EditorSizing.h
    editor/GestureButtons.cpp
    editor/PanelLayout.cpp
    editor/PanelPainting.cpp
    editor/RotaryKnobLookAndFeel.cpp
    editor/SegmentLookAndFeel.cpp
    editor/ValueLabels.cpp
    editor/VYKAudioProcessorEditor.cpp
    editor/VYKAudioProcessorEditor.h
    editor/VYKGUI.cpp
    editor/VYKGUI.h)
