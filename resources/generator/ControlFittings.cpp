#include "FaceplatePainter.h"
#include "FaceplateShared.h"

#include <array>

// The fittings around the controls: the power button's socket, the display's bezel, the
// knobs' scales and the rules and grooves that group the captions and controls. All are
// placed from the panel's layout in design units.
namespace korvel::generator
{
using namespace faceplate;

namespace
{
// Knob travel, clockwise from 12 o'clock, as the panel's knobs draw it.
constexpr float knobStartAngle = 1.23f * juce::MathConstants<float>::pi;
constexpr float knobEndAngle = 2.77f * juce::MathConstants<float>::pi;

// A groove: a dark line with a lighter one just below or right of it, as if cut into the plate.
void drawGroove (juce::Graphics& g, juce::Line<float> line, juce::Point<float> lightOffset, float alpha)
{
    g.setColour (juce::Colours::black.withAlpha (alpha));
    g.drawLine (line, 1.2f);
    g.setColour (juce::Colours::white.withAlpha (alpha * 0.3f));
    g.drawLine ({ line.getStart() + lightOffset, line.getEnd() + lightOffset }, 1.0f);
}
} // namespace

void FaceplatePainter::paintPowerSocket (juce::Graphics& g)
{
    // A recessed ring that the power button sits in (button design 1100, 38, 88 x 88).
    const auto centre = fromDesign (1144.0f, 82.0f);
    constexpr float socketRadius = 52.0f;
    const auto socket = juce::Rectangle<float> (socketRadius * 2.0f, socketRadius * 2.0f).withCentre (centre);

    g.setGradientFill (vertical (bevelDark.darker (0.6f), bevelLight, socket));
    g.fillEllipse (socket);
    g.setGradientFill (vertical (juce::Colour (0xff0a1433), juce::Colour (0xff13245a), socket));
    g.fillEllipse (socket.reduced (2.5f));
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawEllipse (socket.reduced (2.5f), 1.0f);
}
void FaceplatePainter::paintCaptionRules (juce::Graphics& g)
{
    // Rules either side of the CHARACTER and QUANTIZE captions (rows centred at design y
    // 183 and 734), leaving room for the caption in a wide bold face.
    const float characterY = fromDesign (0.0f, 183.0f).y;
    const float quantizeY = fromDesign (0.0f, 734.0f).y;
    const std::array<juce::Line<float>, 4> rules {
        juce::Line<float> { 100.0f, characterY, 512.0f, characterY },
        juce::Line<float> { 720.0f, characterY, 1132.0f, characterY },
        juce::Line<float> { 128.0f, quantizeY, 226.0f, quantizeY },
        juce::Line<float> { 356.0f, quantizeY, 454.0f, quantizeY }
    };
    for (const auto& rule : rules)
    {
        g.setColour (scaleGrey.withAlpha (0.35f));
        g.drawLine (rule, 1.2f);
        for (const auto end : { rule.getStart(), rule.getEnd() })
            g.fillEllipse (juce::Rectangle<float> (4.0f, 4.0f).withCentre (end));
    }
}

void FaceplatePainter::paintDisplayBezel (juce::Graphics& g)
{
    // The panel fills the display 5 units inside this rectangle; the bezel shows in that band.
    const auto display = fromDesign ({ 406.0f, 371.0f, 420.0f, 139.0f });
    const auto outer = display.expanded (4.0f);

    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.fillRoundedRectangle (outer.translated (0.0f, 2.0f).expanded (1.0f), 14.0f);
    g.setGradientFill (vertical (juce::Colour (0xff5c6572), juce::Colour (0xff1c2027), outer));
    g.fillRoundedRectangle (outer, 13.0f);
    g.setGradientFill (vertical (juce::Colour (0xff0d1015), juce::Colour (0xff2a3038), display));
    g.fillRoundedRectangle (display.reduced (2.0f), 10.0f);
    g.setColour (juce::Colour (0xff04060a));
    g.fillRoundedRectangle (display.reduced (4.0f), 8.0f);
}

void FaceplatePainter::paintKnobScales (juce::Graphics& g)
{
    struct Knob
    {
        juce::Point<float> centre;
        float size;
        bool big;
    };
    // Knob centres and sizes from the panel's layout, design units.
    const std::array<Knob, 8> knobs {
        Knob { { 199.0f, 489.0f }, 206.0f, true },
        Knob { { 1033.0f, 489.0f }, 206.0f, true },
        Knob { { 408.0f, 604.0f }, 112.0f, false },
        Knob { { 540.0f, 604.0f }, 112.0f, false },
        Knob { { 672.0f, 604.0f }, 112.0f, false },
        Knob { { 804.0f, 604.0f }, 112.0f, false },
        Knob { { 837.0f, 789.0f }, 108.0f, false },
        Knob { { 1036.0f, 789.0f }, 108.0f, false }
    };
    constexpr int bigTicks = 11;

    for (const auto& knob : knobs)
    {
        const auto centre = fromDesign (knob.centre.x, knob.centre.y);

        // A faint well that seats the knob in the panel.
        const float wellRadius = knob.size * 0.5f;
        g.setGradientFill ({ juce::Colours::white.withAlpha (0.0f), centre, juce::Colours::white.withAlpha (0.045f),
                             centre + juce::Point<float> { 0.0f, wellRadius }, true });
        g.fillEllipse (juce::Rectangle<float> (wellRadius * 2.0f, wellRadius * 2.0f).withCentre (centre));

        if (knob.big)
        {
            // Ticks outside the track; the captions sit well above and the labels below the gap.
            for (int i = 0; i < bigTicks; ++i)
            {
                const float angle = knobStartAngle + (knobEndAngle - knobStartAngle) * static_cast<float> (i) / (bigTicks - 1);
                const bool major = i == 0 || i == bigTicks / 2 || i == bigTicks - 1;
                const float inner = knob.size * 0.5f;
                const float outer = inner + (major ? 9.0f : 5.0f);
                g.setColour (scaleGrey.withAlpha (major ? 0.75f : 0.45f));
                g.drawLine ({ onCircle (centre, inner, angle), onCircle (centre, outer, angle) }, major ? 2.2f : 1.6f);
            }
        }
        else
        {
            // Small knobs have captions right above them: only the two end stops are marked.
            const float radius = knob.size * 0.5f + 1.5f;
            g.setColour (scaleGrey.withAlpha (0.6f));
            for (const float angle : { knobStartAngle, knobEndAngle })
                g.fillEllipse (juce::Rectangle<float> (4.0f, 4.0f).withCentre (onCircle (centre, radius, angle)));
        }
    }
}

void FaceplatePainter::paintBottomDividers (juce::Graphics& g)
{
    // Between the QUANTIZE row, the dither switch, Mix and Output (design x).
    const float top = fromDesign (0.0f, 722.0f).y;
    const float bottom = fromDesign (0.0f, 866.0f).y;
    for (const float x : { 496.0f, 729.0f, 936.0f })
        drawGroove (g, { x, top, x, bottom }, { 1.2f, 0.0f }, 0.9f);
}
} // namespace korvel::generator
