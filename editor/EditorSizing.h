#pragma once

#include "MenuBar.h"
#include "../processor/ProductInfo.h"

#include <juce_graphics/juce_graphics.h>

/** The editor window's size rules as pure functions of the product geometry and the
    user area of the display the window is on, so that every display can be checked
    without one. All sizes come back at position (0, 0). */
namespace EditorSizing
{
/** The resize limits and aspect ratio that one display allows. */
struct Limits
{
    double aspect = 1.0;
    int minWidth = 1;
    int maxWidth = 1;
    int minHeight = 1;
    int maxHeight = 1;
};

Limits computeLimits (const ProductInfo& info, juce::Rectangle<int> userArea);

/** The size factor of a display-size preset; 1 for any value outside the enumeration. */
double scaleFactor (MenuBar::GuiScalePreset preset);

/** The 100 % window size. */
juce::Rectangle<int> defaultEditorSize (const ProductInfo& info, juce::Rectangle<int> userArea);

/** Fits a requested size into the limits and the display's height. */
juce::Rectangle<int> fitSizeToDisplay (const ProductInfo& info, juce::Rectangle<int> userArea,
                                       int width, int height);

juce::Rectangle<int> sizeForGuiScalePreset (const ProductInfo& info, juce::Rectangle<int> userArea,
                                            MenuBar::GuiScalePreset preset);

/** The smallest window size that is worth remembering: minWidth and its aspect-correct
    height, from the product record alone (not limited by the display). */
juce::Rectangle<int> smallestStoredSize (const ProductInfo& info);
} // namespace EditorSizing
