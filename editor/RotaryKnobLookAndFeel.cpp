/*
 * Draws each rotary knob in layers, back to front: a drop shadow, the full-range track arc, a
 * value arc shown only while the owner reports power on, a gradient body, and a gradient cap with
 * a clipped top highlight and a short rim glint. A pointer with an offset shadow goes on top.
 * Every size comes from the smaller side of the slider's bounds, scaled by one of two proportion
 * sets chosen by the slider's name. Some colours are fixed; others are taken from the owner's
 * palette by index.
 */
#include "VYKGUI.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

// The knob travels clockwise from lower left over the top to lower right (277.2 degrees).
constexpr float startAngle = 1.23f * pi;
constexpr float endAngle = 2.77f * pi;
// The rim glint spans ±0.92 rad, about 53 degrees either side of twelve o'clock.
constexpr float rimHalfAngle = 0.92f;

/** Proportions of a knob, as fractions of its square's side (or of the cap's diameter
    for the pointer length); Bits and Rate are drawn larger. */
struct KnobProportions
{
    // Sizes of the track arc, the value arc and the gap between the knob's edge and its body.
    float trackRadius, trackThickness, valueThickness, bodyInset;
    juce::uint8 rimAlpha;
    // The pointer's length is a fraction of the cap diameter; its thicknesses are fractions of the
    // square's side.
    float pointerShadowThickness, pointerThickness, pointerLength;
};

constexpr KnobProportions bigKnob { 0.445f, 0.055f, 0.06f, 0.12f, 0x3d, 0.021f, 0.019f, 0.34f };
constexpr KnobProportions smallKnob { 0.43f, 0.048f, 0.052f, 0.13f, 0x2e, 0.024f, 0.022f, 0.31f };

juce::PathStrokeType roundStroke (float thickness)
{
    return { thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}

juce::Path arcPath (float cx, float cy, float radius, float fromAngle, float toAngle)
{
    juce::Path path;
    // Starts a new subpath, so each returned path holds just this arc.
    path.addCentredArc (cx, cy, radius, radius, 0.0f, fromAngle, toAngle, true);
    return path;
}
} // namespace

VYKGUI::RotaryKnobLookAndFeel::~RotaryKnobLookAndFeel() = default;

void VYKGUI::RotaryKnobLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                                      float sliderPosProportional, float, float,
                                                      juce::Slider& slider)
{
    // For example, bounds of 100 × 80 give S = 80, and the knob is then 80 − 2 × 6 = 68 px across,
    // centred in those bounds.
    const float S = static_cast<float> (std::min (width, height));
    const auto square = juce::Rectangle<float> (S, S).withCentre (juce::Rectangle<int> (x, y, width, height).toFloat().getCentre());
    const auto knob = square.reduced (0.075f * S);
    const float cx = knob.getCentreX();
    const float cy = knob.getCentreY();

    // Exact, case-sensitive match on the slider's name; any other name gets the small proportions.
    const bool big = slider.getName() == "Bits" || slider.getName() == "Rate";
    const auto& p = big ? bigKnob : smallKnob;
    const bool powered = owner->isPowerOn();
    const auto& palette = owner->getPalette();
    // The angle is linear in the proportional position: 0.5 gives 1.23π + 0.77π = 2π, pointing
    // straight up.
    const float angle = startAngle + sliderPosProportional * (endAngle - startAngle);

    g.setColour (juce::Colours::black.withAlpha (static_cast<juce::uint8> (0x94)));
    // The shadow is a little larger than the knob and shifted down by 6% of S.
    g.fillEllipse (knob.expanded (0.012f * S).translated (0.0f, 0.06f * S));

    const float trackRadius = p.trackRadius * S;
    g.setColour (palette[16].withAlpha (static_cast<juce::uint8> (0xeb)));
    g.strokePath (arcPath (cx, cy, trackRadius, startAngle, endAngle), roundStroke (p.trackThickness * S));

    // At position 0 the arc runs from startAngle to startAngle, so nothing shows.
    const auto valueArc = arcPath (cx, cy, trackRadius, startAngle, angle);

    // When unpowered, only the dim track is drawn and the value arc is left out.
    if (powered)
    {
        g.setColour (palette[10].withAlpha (static_cast<juce::uint8> (0xfc)));
        g.strokePath (valueArc, roundStroke (p.valueThickness * S));
    }

    const auto body = knob.reduced (p.bodyInset * S);
    juce::ColourGradient bodyGradient (juce::Colour (0xff848b99u), body.getTopLeft(),
                                       juce::Colour (0xff171a21u), body.getBottomRight(), false);
    bodyGradient.addColour (0.38, juce::Colour (0xff4a505cu));
    g.setGradientFill (bodyGradient);
    g.fillEllipse (body);

    g.setColour (juce::Colours::black.withAlpha (static_cast<juce::uint8> (0x75)));
    // The minimum widths keep the outline visible on very small knobs.
    g.drawEllipse (body.reduced (0.012f * S), std::max (0.8f, 0.012f * S));

    const auto cap = body.reduced (0.052f * S);
    const float capDiameter = cap.getWidth();
    juce::ColourGradient capGradient (juce::Colour (0xff3f444eu), { cap.getCentreX(), cap.getY() },
                                      juce::Colour (0xff0d0f14u), { cap.getCentreX(), cap.getBottom() }, false);
    capGradient.addColour (0.44, juce::Colour (0xff272b33u));
    g.setGradientFill (capGradient);
    g.fillEllipse (cap);

    {
        // Restores the clip region when the block ends, so the drawing after it is not clipped.
        juce::Graphics::ScopedSaveState saved (g);
        // Clips to the cap's upper half plus 5% of its diameter, so the highlight falls only on
        // the top. The clip needs an integer rectangle.
        g.reduceClipRegion (cap.withBottom (cap.getCentreY() + 0.05f * capDiameter).toNearestInt());
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (static_cast<juce::uint8> (0x29)),
                                                 { cap.getCentreX(), cap.getY() },
                                                 juce::Colours::white.withAlpha (static_cast<juce::uint8> (0)),
                                                 cap.getCentre(), false));
        g.fillEllipse (cap.reduced (0.01f * S));
    }

    g.setColour (juce::Colour (0xffcde0f4u).withAlpha (p.rimAlpha));
    // Uses the same angle convention as the track, so −rimHalfAngle to +rimHalfAngle is a short
    // arc centred at the top of the cap.
    g.strokePath (arcPath (cx, cy, 0.475f * capDiameter, -rimHalfAngle, rimHalfAngle),
                  roundStroke (std::max (0.8f, 0.01f * S)));

    g.setColour (juce::Colours::white.withAlpha (static_cast<juce::uint8> (0x0f)));
    g.drawEllipse (cap.reduced (0.7f), std::max (0.7f, 0.006f * S));

    const float pointerLength = p.pointerLength * capDiameter;
    // x uses sin and y uses −cos, because angle 0 points up and screen y grows downward: at 2π the
    // tip is at (cx, cy − pointerLength).
    const juce::Line<float> pointer { cx, cy, cx + std::sin (angle) * pointerLength, cy - std::cos (angle) * pointerLength };
    const juce::Point<float> shadowOffset { 0.006f * S, 0.009f * S };

    g.setColour (juce::Colours::black.withAlpha (static_cast<juce::uint8> (0x6b)));
    // The shadow is the same line moved right and down, drawn first so the pointer covers it.
    g.drawLine ({ pointer.getStart() + shadowOffset, pointer.getEnd() + shadowOffset },
                std::max (1.3f, p.pointerShadowThickness * S));

    // Unlike the value arc, the pointer keeps its colour when power is off.
    g.setColour (palette[7]);
    g.drawLine (pointer, std::max (1.2f, p.pointerThickness * S));
}
