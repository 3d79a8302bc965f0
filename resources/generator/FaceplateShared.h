#pragma once

#include "FaceplatePainter.h"

#include <cmath>

// Colours and helpers shared by the parts of the faceplate.
namespace korvel::generator::faceplate
{
// The panel draws the image at 184/255 opacity over near-black, which takes away about
// 28 % of every channel; the colours here are therefore brighter than they finally look.
inline const juce::Colour bevelLight { 0xff8cbcff };
inline const juce::Colour bevelDark { 0xff041c6e };
inline const juce::Colour scaleGrey { 0xffaab4c2 };

inline constexpr float designRowToImage = static_cast<float> (FaceplatePainter::imageHeight) / FaceplatePainter::designHeight;

// Things that fit around a control are placed in design units, so they meet the control
// after the panel stretches the image's rows onto the canvas.
inline juce::Point<float> fromDesign (float x, float y)
{
    return { x, y * designRowToImage };
}

inline juce::Rectangle<float> fromDesign (juce::Rectangle<float> design)
{
    return { design.getX(), design.getY() * designRowToImage, design.getWidth(), design.getHeight() * designRowToImage };
}

// A point at radius and angle (radians, clockwise from 12 o'clock) around centre.
inline juce::Point<float> onCircle (juce::Point<float> centre, float radius, float angle)
{
    return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
}

inline juce::ColourGradient vertical (juce::Colour top, juce::Colour bottom, juce::Rectangle<float> area)
{
    return { top, area.getCentreX(), area.getY(), bottom, area.getCentreX(), area.getBottom(), false };
}
} // namespace korvel::generator::faceplate
