#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Included by every GoogleTest program that puts real windows on the virtual X server:
    the framework installs its X error handlers only for a standalone application, and
    without them the first window dies on a BadAtom error. The programs count as one. */
namespace DesktopWindows
{
inline juce::JUCEApplicationBase* noApplication() { return nullptr; }

inline const bool markedStandalone = []
{
    juce::JUCEApplicationBase::createInstance = &noApplication;
    return true;
}();
} // namespace DesktopWindows
