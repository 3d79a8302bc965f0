/*
 * Computes window sizes from the product record and a display's user area. computeLimits clamps
 * the minimum and maximum widths to the display and derives both heights from the aspect ratio,
 * which is floored at 0.1. defaultEditorSize takes a fraction of the display's height.
 * fitSizeToDisplay clamps a requested size and shrinks it to fit the display's height, and
 * sizeForGuiScalePreset scales the default size by the preset's factor and passes the result
 * through the fit. computeLimits, defaultEditorSize and fitSizeToDisplay never return a side below
 * 1.
 */
#include "EditorSizing.h"

#include <algorithm>
#include <cmath>

namespace EditorSizing
{
namespace
{
constexpr double minimumAspect = 0.1;
constexpr float minimumHeightFraction = 0.1f;
constexpr float maximumHeightFraction = 1.0f;

// Sizes round half away from zero, as std::round does for float and double alike.
int roundAway (float value) { return static_cast<int> (std::round (value)); }
// Both overloads exist so that float expressions and int-by-double divisions round half away from
// zero in the same way.
int roundAway (double value) { return static_cast<int> (std::round (value)); }

// The floor keeps every division by the aspect away from zero and negative values.
double aspectOf (const ProductInfo& info) { return std::max (static_cast<double> (info.aspectRatio), minimumAspect); }
} // namespace

Limits computeLimits (const ProductInfo& info, juce::Rectangle<int> userArea)
{
    Limits limits;
    limits.aspect = aspectOf (info);
    // maxWidth is clamped to the display first, and minWidth is then held at or below it: a
    // 1200-wide display with a product maxWidth of 1500 and minWidth of 1300 gives 1200 for both.
    limits.maxWidth = std::max (1, std::min (userArea.getWidth(), roundAway (info.maxWidth)));
    limits.minWidth = std::max (1, std::min (limits.maxWidth, roundAway (info.minWidth)));
    // Heights follow from widths: aspect 1.2 and minWidth 600 give minHeight 500.
    limits.minHeight = std::max (1, roundAway (limits.minWidth / limits.aspect));
    limits.maxHeight = std::max (limits.minHeight, roundAway (limits.maxWidth / limits.aspect));
    return limits;
}

double scaleFactor (MenuBar::GuiScalePreset preset)
{
    switch (preset)
    {
        case MenuBar::scale50:  return 0.5;
        case MenuBar::scale75:  return 0.75;
        case MenuBar::scale100: return 1.0;
        case MenuBar::scale125: return 1.25;
        case MenuBar::scale150: return 1.5;
        default:                return 1.0;
    }
}

juce::Rectangle<int> defaultEditorSize (const ProductInfo& info, juce::Rectangle<int> userArea)
{
    const auto limits = computeLimits (info, userArea);
    const auto displayHeight = userArea.getHeight();

    const float fraction = juce::jlimit (minimumHeightFraction, maximumHeightFraction, info.defaultHeightFraction);
    // Example: a display 1040 high, fraction 0.7 and aspect 1.2 give h0 = 728 and w0 = 874.
    const int h0 = std::max (1, roundAway (static_cast<float> (displayHeight) * fraction));
    const int w0 = std::max (1, roundAway (h0 * limits.aspect));

    int width = juce::jlimit (limits.minWidth, limits.maxWidth, w0);
    // The height is taken from the clamped width, so clamping keeps the aspect ratio.
    int height = std::max (1, roundAway (width / limits.aspect));

    // A display too short for the aspect-correct height: the display's own width, not
    // maxWidth, limits the cut.
    if (height > displayHeight)
    {
        height = std::max (1, displayHeight);
        // The width here is not held at minWidth, so a short display can give a window below the
        // usual limits.
        width = std::max (1, std::min (userArea.getWidth(), roundAway (displayHeight * limits.aspect)));
    }

    return { width, height };
}

juce::Rectangle<int> fitSizeToDisplay (const ProductInfo& info, juce::Rectangle<int> userArea,
                                       int width, int height)
{
    const auto limits = computeLimits (info, userArea);
    const auto displayHeight = userArea.getHeight();

    const int clampedWidth = juce::jlimit (limits.minWidth, limits.maxWidth, width);
    // The factor comes from the requested height, not from the clamped width.
    const double shrink = std::min (1.0, displayHeight / static_cast<double> (std::max (1, height)));

    // Example at aspect 1.2: a request of 1400 x 1250 with maxWidth 1400 on a display 1000 high
    // gives shrink 0.8, width 1120 and height 933.
    int fittedWidth = juce::jlimit (limits.minWidth, limits.maxWidth,
                                    std::max (1, roundAway (shrink * clampedWidth)));
    int fittedHeight = std::max (1, roundAway (fittedWidth / limits.aspect));

    if (fittedHeight > displayHeight)
    {
        fittedHeight = std::max (1, displayHeight);
        // This cut is bounded by maxWidth, which computeLimits has already held at or below the
        // display's width.
        fittedWidth = std::max (1, std::min (limits.maxWidth, roundAway (displayHeight * limits.aspect)));
    }

    return { fittedWidth, fittedHeight };
}

juce::Rectangle<int> sizeForGuiScalePreset (const ProductInfo& info, juce::Rectangle<int> userArea,
                                            MenuBar::GuiScalePreset preset)
{
    const auto base = defaultEditorSize (info, userArea);
    const auto factor = scaleFactor (preset);
    // Example: a default of 874 x 728 at 150 % asks for 1311 x 1092, which the fit then shrinks if
    // the display is shorter than 1092.
    return fitSizeToDisplay (info, userArea,
                             std::max (1, roundAway (base.getWidth() * factor)),
                             std::max (1, roundAway (base.getHeight() * factor)));
}

juce::Rectangle<int> smallestStoredSize (const ProductInfo& info)
{
    // No display limits apply, so this size can be larger than the current user area.
    const int width = juce::roundToInt (info.minWidth);
    return { width, std::max (1, roundAway (width / aspectOf (info))) };
}
} // namespace EditorSizing
