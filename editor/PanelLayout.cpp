/*
 * Places the panel's controls by mapping rectangles on a fixed design canvas into the component's
 * current size. getContentArea fits a 4:3 box inside a margin and centres it. mapFromDesign scales
 * positions and sizes by the content-to-design ratio on each axis, while scaled gives font and
 * stroke sizes from the smaller ratio, clamped. resized places the power and character buttons,
 * then the main and bottom sections, and only then resets the value-label font.
 */
#include "VYKGUI.h"

#include <algorithm>

// The panel is laid out on a 1232 x 924 design canvas, mapped into the largest 4:3
// rectangle that fits inside a margin; nothing is cached, every use recomputes it.

namespace
{
constexpr float designWidth = 1232.0f;
constexpr float designHeight = 924.0f;
constexpr float designAspect = 1.3333334f;
constexpr float designMargin = 16.0f;
constexpr float minimumScale = 0.4f;
constexpr float maximumScale = 2.5f;

constexpr float valueLabelFontSize = 16.0f;
} // namespace

// Example: a 1264 x 924 panel gives margin 16 * min (1, 1.026) = 16 and 1232 x 892 available; 1232
// / 1.3333334 = 924 exceeds 892, so the height limits it and the content is 1189.33 x 892 at
// (37.33, 16).
juce::Rectangle<float> VYKGUI::getContentArea() const
{
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());

    // The margin follows the unclamped ratio, so it vanishes on a tiny panel.
    const float margin = designMargin * std::min (height / designHeight, width / designWidth);
    const float availableWidth = std::max (0.0f, width - 2.0f * margin);
    const float availableHeight = std::max (0.0f, height - 2.0f * margin);

    float contentWidth = availableWidth;
    float contentHeight = availableWidth / designAspect;

    // Whichever side would overflow decides the size; the other side gets the leftover space,
    // split evenly on both sides.
    if (availableWidth / designAspect > availableHeight)
    {
        contentHeight = availableHeight;
        contentWidth = availableHeight * designAspect;
    }

    return { availableWidth * 0.5f + margin - contentWidth * 0.5f,
             availableHeight * 0.5f + margin - contentHeight * 0.5f,
             contentWidth, contentHeight };
}

// Unlike mapFromDesign, the ratio is clamped, so text and strokes stop shrinking below 0.4 and
// stop growing above 2.5: content 616 x 462 gives scaled (16) = 8, but 400 x 300 (ratio 0.325)
// gives 6.4.
float VYKGUI::scaled (float designSize) const
{
    const auto content = getContentArea();
    return designSize * juce::jlimit (minimumScale, maximumScale,
                                      std::min (content.getHeight() / designHeight, content.getWidth() / designWidth));
}

juce::Rectangle<float> VYKGUI::mapFromDesign (float x, float y, float w, float h) const
{
    const auto content = getContentArea();
    const float sx = content.getWidth() / designWidth;
    const float sy = content.getHeight() / designHeight;
    return { x * sx + content.getX(), y * sy + content.getY(), w * sx, h * sy };
}

void VYKGUI::placeFromDesign (juce::Component& component, float x, float y, float w, float h)
{
    // Each of the four is rounded on its own, so right and bottom edges come from
    // rounded sizes.
    component.setBounds (mapFromDesign (x, y, w, h).toNearestInt());
}

void VYKGUI::resized()
{
    placeFromDesign (powerButton, 1100.0f, 38.0f, 88.0f, 88.0f);

    // Buttons are 164 wide on a 181 step, leaving 17 design units between them; button 2 starts at
    // x = 446.
    for (size_t i = 0; i < characterButtons.size(); ++i)
        placeFromDesign (characterButtons[i], 84.0f + 181.0f * static_cast<float> (i), 211.0f, 164.0f, 64.0f);

    layoutMainSection();
    layoutBottomSection();

    const auto labelFont = makeBoldFont (scaled (valueLabelFontSize));

    for (auto& label : valueLabels)
        label.setFont (labelFont);
}

void VYKGUI::layoutMainSection()
{
    placeFromDesign (bitsSlider, 96.0f, 386.0f, 206.0f, 206.0f);
    // Label slots: 0 and 1 belong to the large knobs, 2 to 5 to the small knobs in order, and 6
    // and 7 to mix and output.
    placeFromDesign (valueLabels[0], 111.0f, 610.0f, 176.0f, 34.0f);
    placeFromDesign (rateSlider, 930.0f, 386.0f, 206.0f, 206.0f);
    placeFromDesign (valueLabels[1], 945.0f, 610.0f, 176.0f, 34.0f);

    // Only stored here; paintDisplay reads it, so it is current only after a resize.
    displayArea = mapFromDesign (406.0f, 371.0f, 420.0f, 139.0f);

    const std::array<juce::Slider*, 4> smallKnobs { &jitterSlider, &aliasSlider, &driveSlider, &noiseSlider };
    constexpr std::array<float, 4> smallKnobX { 352.0f, 484.0f, 616.0f, 748.0f };

    for (size_t i = 0; i < smallKnobs.size(); ++i)
    {
        placeFromDesign (*smallKnobs[i], smallKnobX[i], 548.0f, 112.0f, 112.0f);
        // Each label is 8 units narrower than its knob and inset by 4, so it stays centred under
        // it.
        placeFromDesign (valueLabels[i + 2], smallKnobX[i] + 4.0f, 650.0f, 104.0f, 27.0f);
    }
}

void VYKGUI::layoutBottomSection()
{
    for (size_t i = 0; i < quantizeButtons.size(); ++i)
        placeFromDesign (quantizeButtons[i], 94.0f + 130.0f * static_cast<float> (i), 776.0f, 116.0f, 58.0f);

    placeFromDesign (ditherSwitch, 554.0f, 786.0f, 96.0f, 43.0f);
    placeFromDesign (mixSlider, 783.0f, 735.0f, 108.0f, 108.0f);
    placeFromDesign (valueLabels[6], 782.0f, 845.0f, 110.0f, 30.0f);
    placeFromDesign (outputSlider, 982.0f, 735.0f, 108.0f, 108.0f);
    placeFromDesign (valueLabels[7], 981.0f, 845.0f, 110.0f, 30.0f);
}
