#include "FaceplatePainter.h"

#include <array>
#include <cmath>

namespace korvel::generator
{
namespace
{
// The panel draws the image at 184/255 opacity over near-black, which takes away about
// 28 % of every channel; the colours here are therefore brighter than they finally look.
const juce::Colour plateTop { 0xff2f74ff };
const juce::Colour plateMiddle { 0xff1d5ae8 };
const juce::Colour plateBottom { 0xff0c37b4 };
const juce::Colour bevelLight { 0xff8cbcff };
const juce::Colour bevelDark { 0xff041c6e };
const juce::Colour panelTop { 0xff0b0d12 };
const juce::Colour panelBottom { 0xff161a22 };
const juce::Colour steelLight { 0xffe4e8ee };
const juce::Colour steelDark { 0xff7d8591 };
const juce::Colour emblemBlue { 0xff1450e0 };
const juce::Colour emblemLightBlue { 0xff5aa0ff };
const juce::Colour scaleGrey { 0xffaab4c2 };

// Positions in image pixels, where the panel's layout expects the plate, emblem and panels.
const juce::Rectangle<float> plateArea { 1.0f, 2.0f, 1229.0f, 921.0f };
constexpr float plateCorner = 22.0f;
constexpr float bevelWidth = 7.0f;
constexpr float edgeShadowRadius = 4.0f;

const juce::Point<float> emblemCentre { 135.0f, 80.0f };
constexpr float emblemRadius = 58.0f;
constexpr float emblemRingWidth = 6.0f;

const std::array<juce::Rectangle<float>, 3> darkPanels {
    juce::Rectangle<float> { 50.0f, 158.0f, 1131.0f, 149.0f },
    juce::Rectangle<float> { 50.0f, 322.0f, 1131.0f, 369.0f },
    juce::Rectangle<float> { 50.0f, 703.0f, 1131.0f, 180.0f }
};
constexpr float panelCorner = 14.0f;

constexpr float screwInset = 26.0f;
constexpr float screwRadius = 8.0f;

// Knob travel, clockwise from 12 o'clock, as the panel's knobs draw it.
constexpr float knobStartAngle = 1.23f * juce::MathConstants<float>::pi;
constexpr float knobEndAngle = 2.77f * juce::MathConstants<float>::pi;

constexpr float designRowToImage = static_cast<float> (FaceplatePainter::imageHeight) / FaceplatePainter::designHeight;

// Things that fit around a control are placed in design units, so they meet the control
// after the panel stretches the image's rows onto the canvas.
juce::Point<float> fromDesign (float x, float y)
{
    return { x, y * designRowToImage };
}

juce::Rectangle<float> fromDesign (juce::Rectangle<float> design)
{
    return { design.getX(), design.getY() * designRowToImage, design.getWidth(), design.getHeight() * designRowToImage };
}

juce::Point<float> onCircle (juce::Point<float> centre, float radius, float angle)
{
    return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
}

juce::ColourGradient vertical (juce::Colour top, juce::Colour bottom, juce::Rectangle<float> area)
{
    return { top, area.getCentreX(), area.getY(), bottom, area.getCentreX(), area.getBottom(), false };
}

// A groove: a dark line with a lighter one just below or right of it, as if cut into the plate.
void drawGroove (juce::Graphics& g, juce::Line<float> line, juce::Point<float> lightOffset, float alpha)
{
    g.setColour (juce::Colours::black.withAlpha (alpha));
    g.drawLine (line, 1.2f);
    g.setColour (juce::Colours::white.withAlpha (alpha * 0.3f));
    g.drawLine ({ line.getStart() + lightOffset, line.getEnd() + lightOffset }, 1.0f);
}
} // namespace

juce::Image FaceplatePainter::paint()
{
    juce::Image image (juce::Image::ARGB, imageWidth, imageHeight, true, juce::SoftwareImageType());
    juce::Graphics g (image);

    paintPlate (g);
    paintScrews (g);
    paintEmblem (g);
    paintPowerSocket (g);
    paintDarkPanels (g);
    paintCaptionRules (g);
    paintDisplayBezel (g);
    paintKnobScales (g);
    paintBottomDividers (g);
    return image;
}

void FaceplatePainter::paintPlate (juce::Graphics& g)
{
    juce::Path outline;
    outline.addRoundedRectangle (plateArea, plateCorner);
    juce::DropShadow (juce::Colours::black.withAlpha (0.45f), juce::roundToInt (edgeShadowRadius), {}).drawForPath (g, outline);

    // The bevel: a rim lit from above, falling into shadow at the bottom.
    juce::ColourGradient rim = vertical (bevelLight, bevelDark, plateArea);
    rim.addColour (0.12, plateTop.brighter (0.25f));
    rim.addColour (0.85, plateBottom.darker (0.2f));
    g.setGradientFill (rim);
    g.fillPath (outline);

    const auto face = plateArea.reduced (bevelWidth);
    constexpr float faceCorner = plateCorner - bevelWidth;
    juce::ColourGradient faceFill = vertical (plateTop, plateBottom, face);
    faceFill.addColour (0.45, plateMiddle);
    g.setGradientFill (faceFill);
    g.fillRoundedRectangle (face, faceCorner);

    // A broad soft sheen over the upper half, so the plate reads as metal rather than paint.
    const juce::Point<float> sheenCentre { face.getCentreX(), face.getY() + 40.0f };
    g.setGradientFill ({ juce::Colours::white.withAlpha (0.16f), sheenCentre,
                         juce::Colours::white.withAlpha (0.0f), sheenCentre + juce::Point<float> { 640.0f, 300.0f }, true });
    g.fillRoundedRectangle (face, faceCorner);

    g.setColour (bevelDark.withAlpha (0.7f));
    g.drawRoundedRectangle (face, faceCorner, 1.2f);
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.drawRoundedRectangle (plateArea.reduced (0.5f), plateCorner, 1.0f);
}

void FaceplatePainter::paintScrews (juce::Graphics& g)
{
    const std::array<juce::Point<float>, 4> centres {
        juce::Point<float> { plateArea.getX() + screwInset, plateArea.getY() + screwInset },
        juce::Point<float> { plateArea.getRight() - screwInset, plateArea.getY() + screwInset },
        juce::Point<float> { plateArea.getX() + screwInset, plateArea.getBottom() - screwInset },
        juce::Point<float> { plateArea.getRight() - screwInset, plateArea.getBottom() - screwInset }
    };
    // Each slot turned differently, as real screws end up.
    const std::array<float, 4> slotAngles { 0.35f, -0.6f, 1.1f, 0.15f };

    for (size_t i = 0; i < centres.size(); ++i)
    {
        const auto c = centres[i];
        const auto head = juce::Rectangle<float> (screwRadius * 2.0f, screwRadius * 2.0f).withCentre (c);

        g.setColour (juce::Colours::black.withAlpha (0.45f));
        g.fillEllipse (head.expanded (1.5f).translated (0.0f, 1.5f));
        g.setGradientFill ({ steelLight, c.x - screwRadius * 0.5f, c.y - screwRadius, steelDark, c.x + screwRadius * 0.5f, c.y + screwRadius, false });
        g.fillEllipse (head);
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.drawEllipse (head, 0.8f);

        const auto slot = juce::Point<float> (std::cos (slotAngles[i]), std::sin (slotAngles[i])) * (screwRadius * 0.72f);
        g.setColour (juce::Colour (0xff3a3f47));
        g.drawLine ({ c - slot, c + slot }, 2.2f);
    }
}

void FaceplatePainter::paintEmblem (juce::Graphics& g)
{
    const auto disc = juce::Rectangle<float> (emblemRadius * 2.0f, emblemRadius * 2.0f).withCentre (emblemCentre);
    const auto face = disc.reduced (emblemRingWidth);

    juce::Path discPath;
    discPath.addEllipse (disc);
    juce::DropShadow (juce::Colours::black.withAlpha (0.55f), 8, { 0, 3 }).drawForPath (g, discPath);

    // A bright bevelled ring around a slightly domed face.
    g.setGradientFill ({ juce::Colours::white, disc.getCentreX(), disc.getY(), steelDark, disc.getCentreX(), disc.getBottom(), false });
    g.fillEllipse (disc);
    g.setGradientFill ({ steelDark.brighter (0.3f), face.getCentreX(), face.getY(), juce::Colours::white, face.getCentreX(), face.getBottom(), false });
    g.fillEllipse (face.expanded (1.0f));
    g.setGradientFill ({ juce::Colour (0xfff4f6f9), face.getCentreX(), face.getY() + face.getHeight() * 0.3f,
                         juce::Colour (0xffc9ced6), face.getCentreX(), face.getBottom() + 10.0f, true });
    g.fillEllipse (face.reduced (1.0f));

    juce::Graphics::ScopedSaveState clipped (g);
    juce::Path facePath;
    facePath.addEllipse (face.reduced (1.0f));
    g.reduceClipRegion (facePath);

    // The mark: a sine and the staircase a quantiser makes of it.
    const float halfSpan = face.getWidth() * 0.4f;
    const float amplitude = face.getHeight() * 0.26f;
    const auto waveY = [&] (float t) { return emblemCentre.y - amplitude * std::sin (juce::MathConstants<float>::twoPi * t); };

    juce::Path sine;
    constexpr int sinePoints = 96;
    for (int i = 0; i <= sinePoints; ++i)
    {
        const float t = static_cast<float> (i) / sinePoints;
        const juce::Point<float> p { emblemCentre.x - halfSpan + 2.0f * halfSpan * t, waveY (t) };
        if (i == 0)
            sine.startNewSubPath (p);
        else
            sine.lineTo (p);
    }

    juce::Path stairs;
    constexpr int steps = 9;
    constexpr float levels = 3.0f;
    for (int i = 0; i < steps; ++i)
    {
        const float a = static_cast<float> (i) / steps;
        const float b = static_cast<float> (i + 1) / steps;
        const float level = std::round (std::sin (juce::MathConstants<float>::twoPi * (a + 0.5f / steps)) * levels) / levels;
        const float y = emblemCentre.y - amplitude * level;
        const float xa = emblemCentre.x - halfSpan + 2.0f * halfSpan * a;
        const float xb = emblemCentre.x - halfSpan + 2.0f * halfSpan * b;
        if (i == 0)
            stairs.startNewSubPath (xa, y);
        else
            stairs.lineTo (xa, y);
        stairs.lineTo (xb, y);
    }
    g.setColour (emblemBlue);
    g.strokePath (stairs, juce::PathStrokeType (4.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::square));

    // The smooth wave runs over the steps, thin and lighter, so both read at emblem size.
    g.setColour (emblemLightBlue);
    g.strokePath (sine, juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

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

void FaceplatePainter::paintDarkPanels (juce::Graphics& g)
{
    for (const auto& panel : darkPanels)
    {
        // Sunk into the plate: shadowed upper lip, lit lower lip.
        g.setGradientFill (vertical (bevelDark.darker (0.8f), bevelLight.withAlpha (0.9f), panel.expanded (2.0f)));
        g.fillRoundedRectangle (panel.expanded (2.0f), panelCorner + 2.0f);

        g.setGradientFill (vertical (panelTop, panelBottom, panel));
        g.fillRoundedRectangle (panel, panelCorner);

        juce::Graphics::ScopedSaveState clipped (g);
        juce::Path inside;
        inside.addRoundedRectangle (panel, panelCorner);
        g.reduceClipRegion (inside);

        constexpr float innerShadowDepth = 14.0f;
        g.setGradientFill ({ juce::Colours::black.withAlpha (0.55f), 0.0f, panel.getY(),
                             juce::Colours::black.withAlpha (0.0f), 0.0f, panel.getY() + innerShadowDepth, false });
        g.fillRect (panel.withHeight (innerShadowDepth));

        g.setColour (juce::Colours::white.withAlpha (0.05f));
        g.drawRoundedRectangle (panel.reduced (3.0f), panelCorner - 3.0f, 1.0f);
    }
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
