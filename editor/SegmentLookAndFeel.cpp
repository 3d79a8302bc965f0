/*
 * Paints the segment buttons: a rounded body over a drop shadow, filled to show the toggle state
 * only while the owner is powered, plus centred bold text whose colour follows the same lit rule.
 * Hover brightens the fill and pressing darkens it. Every size is multiplied by the owner's scale
 * for 1.0.
 */
#include "VYKGUI.h"

namespace
{
const juce::Colour litTextColour { 0xff1c1710u };

constexpr float toggledHoverBrightening = 0.04f;
constexpr float untoggledHoverBrightening = 0.12f;
constexpr float pressDarkening = 0.1f;
} // namespace

VYKGUI::SegmentLookAndFeel::~SegmentLookAndFeel() = default;

void VYKGUI::SegmentLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                       bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const float s = owner->scaled (1.0f);
    const auto& palette = owner->getPalette();
    const auto r = button.getLocalBounds().toFloat().reduced (1.0f * s);
    const bool toggled = button.getToggleState();
    // A toggled button looks untoggled while power is off, so the selection stays readable but
    // dimmed.
    const bool lit = toggled && owner->isPowerOn();

    auto fill = lit ? palette[10] : palette[5];

    if (shouldDrawButtonAsHighlighted)
        fill = fill.brighter (toggled ? toggledHoverBrightening : untoggledHoverBrightening);

    if (shouldDrawButtonAsDown)
        fill = fill.darker (pressDarkening);

    g.setColour (juce::Colours::black.withAlpha (static_cast<juce::uint8> (0x4c)));
    // The shadow is the body shape moved 1.6 scaled px down and drawn first.
    g.fillRoundedRectangle (r.translated (0.0f, 1.6f * s), 7.0f * s);

    g.setColour (fill);
    g.fillRoundedRectangle (r, 7.0f * s);

    auto outline = palette[6];
    float outlineThickness = 0.9f * s;

    if (lit)
    {
        g.setColour (palette[11].withAlpha (static_cast<juce::uint8> (0x29)));
        // The inset glow is 2 px in with a radius of 5 rather than 7, which keeps its corners
        // concentric with the body.
        g.fillRoundedRectangle (r.reduced (2.0f * s), 5.0f * s);
        outline = palette[11].withAlpha (static_cast<juce::uint8> (0xf2));
        outlineThickness = 1.4f * s;
    }

    g.setColour (outline);
    g.drawRoundedRectangle (r, 7.0f * s, outlineThickness);
}

void VYKGUI::SegmentLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const float s = owner->scaled (1.0f);
    const auto& palette = owner->getPalette();
    const bool powered = owner->isPowerOn();
    const bool lit = button.getToggleState() && powered;

    // Lit buttons get dark text on the bright fill; otherwise the text is palette entry 7, fainter
    // while unpowered.
    g.setColour (lit ? litTextColour : palette[7].withAlpha (powered ? 0.92f : 0.42f));
    g.setFont (makeBoldFont (21.0f * s));
    // Fitted to one line inside a margin of 5 scaled px.
    g.drawFittedText (button.getButtonText(), button.getLocalBounds().reduced (juce::roundToInt (5.0f * s)),
                      juce::Justification::centred, 1, 0.0f);
}
