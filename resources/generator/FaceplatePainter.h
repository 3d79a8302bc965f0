#pragma once

#include <juce_graphics/juce_graphics.h>

namespace korvel::generator
{

// Paints the main panel's faceplate: the bevelled blue plate, the emblem, the three dark
// control panels and the small fittings around the controls. It holds no text; the panel
// draws every caption, the display and the controls over it.
class FaceplatePainter
{
public:
    // Image size in pixels. The panel stretches the image over its 1232 x 924 design
    // canvas, so rows are 926 / 924 of a design unit tall.
    static constexpr int imageWidth = 1232;
    static constexpr int imageHeight = 926;

    // Design canvas of the panel's layout, in units.
    static constexpr float designWidth = 1232.0f;
    static constexpr float designHeight = 924.0f;

    // The whole faceplate as a transparent-edged ARGB image of imageWidth x imageHeight.
    static juce::Image paint();

private:
    static void paintPlate (juce::Graphics&);
    static void paintScrews (juce::Graphics&);
    static void paintEmblem (juce::Graphics&);
    static void paintDarkPanels (juce::Graphics&);

    // ControlFittings.cpp
    static void paintPowerSocket (juce::Graphics&);
    static void paintCaptionRules (juce::Graphics&);
    static void paintDisplayBezel (juce::Graphics&);
    static void paintKnobScales (juce::Graphics&);
    static void paintBottomDividers (juce::Graphics&);
};

} // namespace korvel::generator
