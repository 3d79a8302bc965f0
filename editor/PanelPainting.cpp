#include "VYKGUI.h"

#include <algorithm>
#include <cmath>

namespace
{
const juce::Colour backdropColour { 0xff020305u };
const juce::Colour shadowColour { 0xb8000000u };
const juce::Colour displayFillColour { 0xff05080cu };

constexpr juce::uint8 poweredFrameAlpha = 0xb8;
constexpr juce::uint8 bypassedFrameAlpha = 0x2e;
constexpr juce::uint8 bypassedCaptionAlpha = 0x9e;
constexpr juce::uint8 strongGridAlpha = 0x18;
constexpr juce::uint8 faintVerticalGridAlpha = 0x0a;
constexpr juce::uint8 faintHorizontalGridAlpha = 0x09;
constexpr juce::uint8 sineAlpha = 0x30;
constexpr juce::uint8 glowAlpha = 0x1f;
constexpr juce::uint8 traceAlpha = 0xfa;

constexpr int sinePoints = 180;
constexpr float sineAmplitude = 0.36f;
constexpr float phaseOffset = 0.05f;
constexpr float twoPi = juce::MathConstants<float>::twoPi;

constexpr int minimumSteps = 3;
constexpr int maximumSteps = 128;
constexpr float samplesPerStepHz = 440.0f;
constexpr float minimumRateHz = 250.0f;
constexpr float maximumRateHz = 96000.0f;
constexpr float jitterSpread = 0.62f;
constexpr float minimumWidthFactor = 0.18f;

const std::array<const char*, 6> modeNames { "CLEAN", "SAMPLER", "8-BIT", "16-BIT", "DAC", "BROKEN" };

// A fixed pseudo-random number in [0, 1) per step and character, so the same settings
// always draw the same uneven steps.
float stepRandom (int step, int character)
{
    const float v = std::sin (static_cast<float> (step) * 12.9898f + static_cast<float> (character + 1) * 37.719f) * 43758.547f;
    return v - std::floor (v);
}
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
    g.fillRoundedRectangle ({ content.getX() - 3.0f * s, content.getY() + 2.0f * s,
                              std::max (0.0f, content.getWidth() + 6.0f * s),
                              std::max (0.0f, content.getHeight() + 6.0f * s) },
                            8.0f * s);

    // The colour is left as the shadow's, so the artwork composites at its opacity.
    if (backgroundImage.isValid())
        g.drawImage (backgroundImage, content, juce::RectanglePlacement::stretchToFit);
}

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
    g.setColour (isPowerOn() ? palette[8] : palette[9].withAlpha (bypassedCaptionAlpha));

    struct Caption { const char* text; float fontSize, x, y, w, h; };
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
    const auto inner = displayArea.reduced (5.0f * s);

    g.setColour (displayFillColour);
    g.fillRoundedRectangle (inner, 7.0f * s);

    g.setColour (palette[6].withAlpha (powered ? poweredFrameAlpha : bypassedFrameAlpha));
    g.drawRoundedRectangle (inner, 7.0f * s, 1.0f * s);

    if (! powered)
        return;

    const float top = inner.getY();
    const float bottom = inner.getBottom();
    const float left = inner.getX();
    const float right = inner.getRight();

    for (int i = 1; i <= 7; ++i)
    {
        g.setColour (juce::Colours::white.withAlpha (i == 4 ? strongGridAlpha : faintVerticalGridAlpha));
        if (bottom > top)
            g.drawVerticalLine (juce::roundToInt (inner.getX() + static_cast<float> (i) * inner.getWidth() * 0.125f),
                                top, bottom);
    }

    for (int i = 1; i <= 3; ++i)
    {
        g.setColour (juce::Colours::white.withAlpha (i == 2 ? strongGridAlpha : faintHorizontalGridAlpha));
        if (right > left)
            g.drawHorizontalLine (juce::roundToInt (inner.getY() + static_cast<float> (i) * inner.getHeight() * 0.25f),
                                  left, right);
    }

    const auto plot = inner.reduced (14.0f * s);
    const float mid = plot.getY() + plot.getHeight() * 0.5f;
    const juce::PathStrokeType::JointStyle joint = juce::PathStrokeType::curved;
    const juce::PathStrokeType::EndCapStyle cap = juce::PathStrokeType::rounded;

    juce::Path sine;
    sine.preallocateSpace (3 * sinePoints);

    for (int i = 0; i < sinePoints; ++i)
    {
        const float t = static_cast<float> (i) / static_cast<float> (sinePoints - 1);
        const juce::Point<float> point { plot.getX() + plot.getWidth() * t,
                                         mid - plot.getHeight() * std::sin (twoPi * (t - phaseOffset)) * sineAmplitude };
        if (i == 0)
            sine.startNewSubPath (point);
        else
            sine.lineTo (point);
    }

    g.setColour (palette[13].withAlpha (sineAlpha));
    g.strokePath (sine, juce::PathStrokeType (1.15f * s, joint, cap));

    const int bitDepth = juce::jlimit (1, 24, juce::roundToInt (bitsSlider.getValue()));
    const double topLevel = std::pow (2.0, bitDepth) - 1.0;
    const float rateHz = juce::jlimit (minimumRateHz, maximumRateHz, static_cast<float> (rateSlider.getValue()));
    const int count = juce::jlimit (minimumSteps, maximumSteps, juce::roundToInt (rateHz / samplesPerStepHz));
    const float jitter = juce::jlimit (0.0f, 1.0f, static_cast<float> (jitterSlider.getValue()) * 0.01f);
    const int character = processor.getCharacterIndex();

    std::array<float, maximumSteps + 1> edges {};

    for (int j = 1; j <= count; ++j)
    {
        const float r = stepRandom (j, character);
        const float widthFactor = std::max (minimumWidthFactor, 1.0f + (2.0f * r - 1.0f) * jitter * jitterSpread);
        edges[static_cast<size_t> (j)] = edges[static_cast<size_t> (j - 1)] + widthFactor;
    }

    float total = edges[static_cast<size_t> (count)];
    if (! (total > 0.0f))
        total = 1.0f;

    for (int j = 1; j <= count; ++j)
        edges[static_cast<size_t> (j)] /= total;

    // The level of a step: the sine at its left edge, quantised to the bit depth's levels.
    auto levelY = [&] (float edge)
    {
        const double unit = (static_cast<double> (std::sin (twoPi * (edge - phaseOffset))) + 1.0) * 0.5 * topLevel;
        const double level = std::round (unit);
        return mid - plot.getHeight() * static_cast<float> (2.0 * level / topLevel - 1.0) * sineAmplitude;
    };
    auto xOf = [&] (float edge) { return plot.getX() + plot.getWidth() * edge; };

    juce::Path staircase;
    staircase.preallocateSpace (3 * (2 * count + 1));

    for (int i = 0; i < count; ++i)
    {
        const float a = edges[static_cast<size_t> (i)];
        const float b = edges[static_cast<size_t> (i + 1)];
        const float ya = levelY (a);

        if (i == 0)
            staircase.startNewSubPath (xOf (a), ya);

        staircase.lineTo (xOf (b), ya);

        if (i < count - 1)
            staircase.lineTo (xOf (b), levelY (b));
    }

    g.setColour (palette[10].withAlpha (glowAlpha));
    g.strokePath (staircase, juce::PathStrokeType (4.4f * s, joint, cap));
    g.setColour (palette[10].withAlpha (traceAlpha));
    g.strokePath (staircase, juce::PathStrokeType (1.85f * s, joint, cap));

    const auto modeArea = inner.reduced (8.0f * s);
    g.setColour (palette[9]);
    g.setFont (makeBoldFont (10.5f * s));
    g.drawText (modeNames[static_cast<size_t> (juce::jlimit (0, 5, character))],
                juce::Rectangle<float> (modeArea.getX(), modeArea.getY(), modeArea.getWidth(),
                                        std::max (0.0f, 17.0f * s)).toNearestInt().toFloat(),
                juce::Justification::topRight, false);
}
