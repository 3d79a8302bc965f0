/*
 * Gives the panel's power button and switch button their gestures and their drawing. A press calls
 * onGestureStart before the base Button handling, and a release calls onGestureEnd after it, so
 * anything the base release handling triggers falls between the two callbacks. The paint methods
 * draw from the component's size, the toggle state and the hover and press flags. The switch also
 * asks its owner whether power is on, and lights its thumb only when it is toggled and power is
 * on.
 */
#include "VYKGUI.h"

#include <algorithm>

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

const juce::Colour powerAmber { 0xffffae1fu };
const juce::Colour powerSymbolOff { 0xff5c626cu };
const juce::Colour ditherGlow { 0x3cffa718u };
const juce::Colour ditherThumbOn { 0xffffb120u };
const juce::Colour ditherThumbOff { 0xff565b64u };

juce::PathStrokeType roundStroke (float thickness)
{
    return { thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}

} // namespace

//==============================================================================
void VYKGUI::PowerButton::mouseDown (const juce::MouseEvent& e)
{
    // An empty callback is skipped, so a button without one still behaves as a plain button.
    if (onGestureStart)
        onGestureStart();

    juce::Button::mouseDown (e);
}

void VYKGUI::PowerButton::mouseUp (const juce::MouseEvent& e)
{
    // The release toggles the button (when it ends over it) and the attachment sets the
    // parameter inside the step that the press opened.
    juce::Button::mouseUp (e);

    if (onGestureEnd)
        onGestureEnd();
}

void VYKGUI::SwitchButton::mouseDown (const juce::MouseEvent& e)
{
    if (onGestureStart)
        onGestureStart();

    juce::Button::mouseDown (e);
}

void VYKGUI::SwitchButton::mouseUp (const juce::MouseEvent& e)
{
    // The base release comes first, as in the power button, so the toggle happens before the
    // gesture ends.
    juce::Button::mouseUp (e);

    if (onGestureEnd)
        onGestureEnd();
}

void VYKGUI::PowerButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // A 1.5-pixel inset on each side; the clamp keeps the ellipse size at zero for buttons under 3
    // pixels.
    const float w = std::max (0.0f, static_cast<float> (getWidth()) - 3.0f);
    const float h = std::max (0.0f, static_cast<float> (getHeight()) - 3.0f);
    const juce::Rectangle<float> r { 1.5f, 1.5f, w, h };
    const float cx = r.getCentreX();
    const float cy = r.getCentreY();
    const bool on = getToggleState();

    g.setColour (juce::Colours::black.withAlpha (static_cast<juce::uint8> (0x7a)));
    // The shadow is the body's ellipse shifted 2 pixels down, drawn first so the body covers all
    // but its lower edge.
    g.fillEllipse (r.translated (0.0f, 2.0f));

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4d5460u), { cx, 1.5f },
                                             juce::Colour (0xff0f1217u), { cx, 1.5f + h }, false));
    g.fillEllipse (r);

    // Face, rim and symbol sizes follow the width only, so they stay round.
    const auto face = r.reduced (0.105f * w);
    auto faceColour = shouldDrawButtonAsHighlighted ? juce::Colour (0xff1f232bu) : juce::Colour (0xff191c23u);
    if (shouldDrawButtonAsDown)
        faceColour = faceColour.darker (0.1f);

    g.setGradientFill (juce::ColourGradient (faceColour, { face.getCentreX(), face.getY() },
                                             juce::Colour (0xff080a0eu), { face.getCentreX(), face.getBottom() }, false));
    g.fillEllipse (face);

    const float faceWidth = face.getWidth();
    juce::Path rim;
    // The arc spans -0.92 to 0.92 radians around the top (the library measures angles clockwise
    // from 12 o'clock), a highlight about 105 degrees wide.
    rim.addCentredArc (cx, cy, 0.47f * faceWidth, 0.47f * faceWidth, 0.0f, -0.92f, 0.92f, true);
    g.setColour (juce::Colours::white.withAlpha (static_cast<juce::uint8> (0x1a)));
    g.strokePath (rim, roundStroke (std::max (0.8f, 0.018f * w)));

    if (on)
    {
        g.setColour (powerAmber.withAlpha (static_cast<juce::uint8> (0x24)));
        g.fillEllipse (face.reduced (0.18f * faceWidth));
    }

    // Stroke width scales with the button but never drops below 2 pixels: a 40-wide button (w =
    // 37) gets 2.59.
    const float thickness = std::max (2.0f, 0.07f * w);
    const float symbolRadius = 0.285f * faceWidth;
    juce::Path symbol;
    // The arc from 0.22 pi to 1.78 pi leaves a gap of about 79 degrees at the top, through which
    // the vertical stroke runs from 1.18 radii above the centre to just below it.
    symbol.addCentredArc (cx, cy + 0.015f * h, symbolRadius, symbolRadius, 0.0f, 0.22f * pi, 1.78f * pi, true);
    symbol.startNewSubPath (cx, cy - 1.18f * symbolRadius);
    symbol.lineTo (cx, cy + 0.1f * symbolRadius);

    g.setColour (on ? powerAmber : powerSymbolOff);
    g.strokePath (symbol, roundStroke (thickness));
}

void VYKGUI::SwitchButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const float tw = std::max (0.0f, static_cast<float> (getWidth()) - 2.0f);
    const float th = std::max (0.0f, static_cast<float> (getHeight()) - 2.0f);
    const juce::Rectangle<float> track { 1.0f, 1.0f, tw, th };

    auto trackColour = shouldDrawButtonAsHighlighted ? juce::Colour (0xff25282du) : juce::Colour (0xff14171du);
    if (shouldDrawButtonAsDown)
        trackColour = trackColour.darker (0.08f);

    g.setColour (trackColour);
    // A corner radius of half the track height makes both ends fully round.
    g.fillRoundedRectangle (track, th * 0.5f);
    g.setColour (juce::Colour (0xff4a5059u));
    g.drawRoundedRectangle (track, th * 0.5f, 1.0f);

    const bool toggled = getToggleState();
    const float thumbDiameter = 0.72f * th;
    const float margin = 0.14f * th;
    // Example: th = 20 gives a 14.4 thumb and a 2.8 margin, so the off centre is at x = 11.0 and
    // the on centre is 11.0 from the track's right end.
    const juce::Point<float> centre { toggled ? 1.0f + tw - margin - thumbDiameter * 0.5f
                                              : 1.0f + margin + thumbDiameter * 0.5f,
                                      1.0f + th * 0.5f };
    // Without an owner the thumb is never lit.
    const bool lit = toggled && owner != nullptr && owner->isPowerOn();

    if (lit)
    {
        // The glow is a wider translucent circle drawn before the thumb, so only its rim shows
        // around it.
        const float glowDiameter = 1.55f * thumbDiameter;
        g.setColour (ditherGlow);
        g.fillEllipse (juce::Rectangle<float> (glowDiameter, glowDiameter).withCentre (centre));
    }

    g.setColour (lit ? ditherThumbOn : ditherThumbOff);
    g.fillEllipse (juce::Rectangle<float> (thumbDiameter, thumbDiameter).withCentre (centre));
}
