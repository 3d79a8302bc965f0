/*
 * Paints the panel in four layers: backdrop and artwork, header, display, then captions, all
 * placed through the design-canvas mapping from the layout code. The display reads displayArea as
 * set by the last layout, and the artwork is kept resampled in scaledBackground between paints.
 * The power state dims the display frame and captions, and without power the grid, traces and mode
 * name are skipped. When powered, the trace is rebuilt on each paint from the current slider
 * values and the processor's character index.
 */
#include "VYKGUI.h"

#include "DisplayTrace.h"

#include <algorithm>
#include <cmath>

namespace
{
const juce::Colour backdropColour { 0xff020305u };
const juce::Colour shadowColour { 0xb8000000u };
const juce::Colour displayFillColour { 0xff05080cu };

// Alpha bytes out of 255, applied with withAlpha to palette or white colours; each pair contrasts
// a powered and a bypassed or a strong and a faint version of the same element.
constexpr juce::uint8 poweredFrameAlpha = 0xb8;
constexpr juce::uint8 bypassedFrameAlpha = 0x2e;
constexpr juce::uint8 bypassedCaptionAlpha = 0x9e;
constexpr juce::uint8 strongGridAlpha = 0x18;
constexpr juce::uint8 faintVerticalGridAlpha = 0x0a;
constexpr juce::uint8 faintHorizontalGridAlpha = 0x09;
constexpr juce::uint8 sineAlpha = 0x30;
constexpr juce::uint8 glowAlpha = 0x1f;
constexpr juce::uint8 traceAlpha = 0xfa;

// Indexed by the processor's character index; paintDisplay clamps that index to 0..5 before the
// lookup.
const std::array<const char*, 6> modeNames { "CLEAN", "SAMPLER", "8-BIT", "16-BIT", "DAC", "BROKEN" };
} // namespace

//==============================================================================
VYKGUI::Palette::Palette()
    : colours { juce::Colour (0xff05080du), juce::Colour (0xff1853deu), juce::Colour (0xff052686u),
                juce::Colour (0xff4a8cffu), juce::Colour (0xff0b0e13u), juce::Colour (0xff12161du),
                juce::Colour (0x46c4d8eeu), juce::Colour (0xff8e8e8eu), juce::Colour (0xffc4beb5u),
                juce::Colour (0xff747e8bu), juce::Colour (0xffffa718u), juce::Colour (0xffffc54eu),
                juce::Colour (0xff965206u), juce::Colour (0xff6bc9ecu), juce::Colour (0xff353940u),
                juce::Colour (0xff0f1116u), juce::Colour (0xff414852u) }
{
}

// Any index outside the 17 entries is clamped to the nearest end, so palette[-1] gives the first
// colour and palette[20] the last.
juce::Colour VYKGUI::Palette::operator[] (int index) const
{
    return colours[static_cast<size_t> (juce::jlimit (0, static_cast<int> (colours.size()) - 1, index))];
}

juce::Font VYKGUI::makeBoldFont (float height)
{
    return juce::Font (height, juce::Font::bold);
}

//==============================================================================
void VYKGUI::paint (juce::Graphics& g)
{
    // Order matters: the background fills the whole component, so it must come first, and each
    // later layer draws over the ones before it.
    paintBackground (g);
    paintHeader (g);
    paintDisplay (g);
    paintCaptions (g);
}

void VYKGUI::paintBackground (juce::Graphics& g)
{
    g.fillAll (backdropColour);

    const auto content = getContentArea();
    const float s = scaled (1.0f);

    g.setColour (shadowColour);
    // The shadow reaches 3s past the content on the left and right and 8s below it, but begins 2s
    // below its top; at s = 1 and content (37.33, 16, 1189.33, 892) it covers (34.33, 18, 1195.33,
    // 898).
    g.fillRoundedRectangle ({ content.getX() - 3.0f * s, content.getY() + 2.0f * s,
                              std::max (0.0f, content.getWidth() + 6.0f * s),
                              std::max (0.0f, content.getHeight() + 6.0f * s) },
                            8.0f * s);

    // The colour is left as the shadow's, so the artwork composites at its opacity.
    if (! backgroundImage.isValid())
        return;

    // Stretching the full artwork on every paint costs more than a frame at large sizes,
    // so it is resampled once per content size (in device pixels) and then only blitted,
    // at the nearest whole device pixel.
    const float pixelScale = std::max (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    // Example: content 1189.33 wide on a display with a pixel scale of 2 needs a 2379-pixel-wide
    // image.
    const int pixelWidth = juce::roundToInt (content.getWidth() * pixelScale);
    const int pixelHeight = juce::roundToInt (content.getHeight() * pixelScale);

    if (pixelWidth <= 0 || pixelHeight <= 0)
        return;

    // The cache is checked by pixel size alone, so a resize that rounds to the same pixel size
    // reuses the earlier image.
    if (scaledBackground.getWidth() != pixelWidth || scaledBackground.getHeight() != pixelHeight)
        scaledBackground = backgroundImage.rescaled (pixelWidth, pixelHeight, juce::Graphics::highResamplingQuality);

    // Snaps the origin to a whole device pixel: x = 37.33 at scale 2 becomes 74.66, which rounds
    // to 75, so the image is drawn at 37.5.
    const auto x = static_cast<float> (juce::roundToInt (content.getX() * pixelScale)) / pixelScale;
    const auto y = static_cast<float> (juce::roundToInt (content.getY() * pixelScale)) / pixelScale;
    // Scaling by 1 / pixelScale turns the device-pixel image back into logical size before it is
    // moved to the snapped origin.
    g.drawImageTransformed (scaledBackground, juce::AffineTransform::scale (1.0f / pixelScale).translated (x, y));
}

// The font size follows the clamped scale, but the box follows the unclamped mapping; the box is
// rounded to whole pixels, and passing false means text that overflows is not cut off with an
// ellipsis.
void VYKGUI::drawDesignText (juce::Graphics& g, const juce::String& text, float fontSize,
                             float x, float y, float w, float h, juce::Justification justification)
{
    g.setFont (makeBoldFont (scaled (fontSize)));
    g.drawText (text, mapFromDesign (x, y, w, h).toNearestInt().toFloat(), justification, false);
}

void VYKGUI::paintHeader (juce::Graphics& g)
{
    g.setColour (palette[7]);
    drawDesignText (g, "VORDEN AUDIO", 28.0f, 202.0f, 52.0f, 255.0f, 48.0f, juce::Justification::centredLeft);
    drawDesignText (g, "VYK", 65.0f, 430.0f, 13.0f, 372.0f, 82.0f, juce::Justification::centred);

    g.setColour (palette[10]);
    drawDesignText (g, "K O R V E L", 21.5f, 396.0f, 88.0f, 440.0f, 34.0f, juce::Justification::centred);
}

void VYKGUI::paintCaptions (juce::Graphics& g)
{
    // A bypassed panel shows its captions in palette[9] at reduced opacity instead of palette[8].
    g.setColour (isPowerOn() ? palette[8] : palette[9].withAlpha (bypassedCaptionAlpha));

    struct Caption { const char* text; float fontSize, x, y, w, h; };
    // Design-canvas boxes, each sitting just above its control; for example, BITS spans y 333 to
    // 367, and its knob starts at 386.
    static constexpr Caption captions[] {
        { "CHARACTER", 20.0f, 506.0f, 169.0f, 220.0f, 28.0f },
        { "BITS",      20.0f, 92.0f,  333.0f, 220.0f, 34.0f },
        { "RATE",      20.0f, 920.0f, 333.0f, 220.0f, 34.0f },
        { "JITTER",    17.5f, 350.0f, 525.0f, 118.0f, 24.0f },
        { "ALIAS",     17.5f, 482.0f, 525.0f, 118.0f, 24.0f },
        { "DRIVE",     17.5f, 614.0f, 525.0f, 118.0f, 24.0f },
        { "NOISE",     17.5f, 746.0f, 525.0f, 118.0f, 24.0f },
        { "QUANTIZE",  17.5f, 116.0f, 720.0f, 350.0f, 28.0f },
        { "DITHER",    17.5f, 520.0f, 720.0f, 170.0f, 28.0f },
        { "MIX",       17.5f, 768.0f, 714.0f, 140.0f, 28.0f },
        { "OUTPUT",    17.5f, 962.0f, 714.0f, 150.0f, 28.0f },
    };

    for (const auto& caption : captions)
        drawDesignText (g, caption.text, caption.fontSize, caption.x, caption.y, caption.w, caption.h,
                        juce::Justification::centred);
}

void VYKGUI::paintDisplay (juce::Graphics& g)
{
    const float s = scaled (1.0f);
    const bool powered = isPowerOn();
    // The fill and frame sit 5s inside the stored display rectangle; the grid and traces go
    // further in.
    const auto inner = displayArea.reduced (5.0f * s);

    g.setColour (displayFillColour);
    g.fillRoundedRectangle (inner, 7.0f * s);

    g.setColour (palette[6].withAlpha (powered ? poweredFrameAlpha : bypassedFrameAlpha));
    g.drawRoundedRectangle (inner, 7.0f * s, 1.0f * s);

    // Without power, the display stays an empty framed panel.
    if (! powered)
        return;

    const float top = inner.getY();
    const float bottom = inner.getBottom();
    const float left = inner.getX();
    const float right = inner.getRight();

    // Seven lines split the width into eighths; the fourth, at the midpoint, is drawn stronger.
    for (int i = 1; i <= 7; ++i)
    {
        g.setColour (juce::Colours::white.withAlpha (i == 4 ? strongGridAlpha : faintVerticalGridAlpha));
        // Skips the line when the inset area has no height left.
        if (bottom > top)
            g.drawVerticalLine (juce::roundToInt (inner.getX() + static_cast<float> (i) * inner.getWidth() * 0.125f),
                                top, bottom);
    }

    // Three lines split the height into quarters; the middle one is stronger.
    for (int i = 1; i <= 3; ++i)
    {
        g.setColour (juce::Colours::white.withAlpha (i == 2 ? strongGridAlpha : faintHorizontalGridAlpha));
        if (right > left)
            g.drawHorizontalLine (juce::roundToInt (inner.getY() + static_cast<float> (i) * inner.getHeight() * 0.25f),
                                  left, right);
    }

    const auto plot = inner.reduced (14.0f * s);
    const juce::PathStrokeType::JointStyle joint = juce::PathStrokeType::curved;
    const juce::PathStrokeType::EndCapStyle cap = juce::PathStrokeType::rounded;

    g.setColour (palette[13].withAlpha (sineAlpha));
    // The dim reference sine is stroked first, so the staircase trace draws over it.
    g.strokePath (DisplayTrace::makeReferenceSine (plot), juce::PathStrokeType (1.15f * s, joint, cap));

    const int character = processor.getCharacterIndex();
    // Built once and stroked twice, from the sliders' live values, so turning a knob changes the
    // trace on the next repaint.
    const auto staircase = DisplayTrace::makeStaircase (plot, bitsSlider.getValue(), rateSlider.getValue(),
                                                        jitterSlider.getValue(), character);

    // A wide, faint stroke under a narrow, nearly opaque stroke of the same path gives the trace
    // its glow.
    g.setColour (palette[10].withAlpha (glowAlpha));
    g.strokePath (staircase, juce::PathStrokeType (4.4f * s, joint, cap));
    g.setColour (palette[10].withAlpha (traceAlpha));
    g.strokePath (staircase, juce::PathStrokeType (1.85f * s, joint, cap));

    const auto modeArea = inner.reduced (8.0f * s);
    g.setColour (palette[9]);
    g.setFont (makeBoldFont (10.5f * s));
    // The mode name sits top-right in a 17s-high strip, 8s inside the display; an index outside
    // 0..5 shows the first or last name.
    g.drawText (modeNames[static_cast<size_t> (juce::jlimit (0, 5, character))],
                juce::Rectangle<float> (modeArea.getX(), modeArea.getY(), modeArea.getWidth(),
                                        std::max (0.0f, 17.0f * s)).toNearestInt().toFloat(),
                juce::Justification::topRight, false);
}
