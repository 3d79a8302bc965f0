/*
 * Paints the faceplate into a fresh ARGB image in image pixels. paint() clears the image, then
 * calls each layer in a fixed order, so later layers cover earlier ones. The plate comes first,
 * then the screws, emblem and power socket on its header, then the three recessed dark panels, and
 * last the fittings that lie over those panels. Geometry in this file is fixed at file scope in
 * image pixels; colours and the vertical gradient helper come from the shared faceplate namespace.
 */
#include "FaceplatePainter.h"
#include "FaceplateShared.h"

#include <array>

namespace korvel::generator
{
using namespace faceplate;

namespace
{
// The panel shows these at 184/255 opacity, so the blues are kept strong: plateBottom's blue
// channel of 180 shows as about 130.
const juce::Colour plateTop { 0xff2f74ff };
const juce::Colour plateMiddle { 0xff1d5ae8 };
const juce::Colour plateBottom { 0xff0c37b4 };
const juce::Colour panelTop { 0xff0b0d12 };
const juce::Colour panelBottom { 0xff161a22 };
const juce::Colour steelLight { 0xffe4e8ee };
const juce::Colour steelDark { 0xff7d8591 };
const juce::Colour emblemBlue { 0xff1450e0 };
const juce::Colour emblemLightBlue { 0xff5aa0ff };

// Positions in image pixels, where the panel's layout expects the plate, emblem and panels.
const juce::Rectangle<float> plateArea { 1.0f, 2.0f, 1229.0f, 921.0f };
// The plate spans x 1..1230 and y 2..923 of the 1232 x 926 image; the thin margin holds the soft
// edge shadow and leaves the corners nearly transparent.
constexpr float plateCorner = 22.0f;
constexpr float bevelWidth = 7.0f;
constexpr float edgeShadowRadius = 4.0f;

// The disc covers x 77..193 and y 22..138.
const juce::Point<float> emblemCentre { 135.0f, 80.0f };
constexpr float emblemRadius = 58.0f;
constexpr float emblemRingWidth = 6.0f;

// The gaps of 15 and 12 pixels between panels let the plate show; each panel's lip adds 2 pixels
// on every side, narrowing those gaps.
const std::array<juce::Rectangle<float>, 3> darkPanels {
    juce::Rectangle<float> { 50.0f, 158.0f, 1131.0f, 149.0f },
    juce::Rectangle<float> { 50.0f, 322.0f, 1131.0f, 369.0f },
    juce::Rectangle<float> { 50.0f, 703.0f, 1131.0f, 180.0f }
};
constexpr float panelCorner = 14.0f;

// Screw centres land at x 27 and 1204, y 28 and 897.
constexpr float screwInset = 26.0f;
constexpr float screwRadius = 8.0f;
} // namespace

juce::Image FaceplatePainter::paint()
{
    // The true argument clears the image to transparent, so nothing outside the plate is painted
    // but its shadow.
    juce::Image image (juce::Image::ARGB, imageWidth, imageHeight, true, juce::SoftwareImageType());
    juce::Graphics g (image);

    // The dark panels must come after the header items and before the rules, bezel and scales,
    // which are drawn over them.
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
    // A shadow of radius 4 with no offset, so it spreads evenly round the outline.
    juce::DropShadow (juce::Colours::black.withAlpha (0.45f), juce::roundToInt (edgeShadowRadius), {}).drawForPath (g, outline);

    // The bevel: a rim lit from above, falling into shadow at the bottom.
    juce::ColourGradient rim = vertical (bevelLight, bevelDark, plateArea);
    // The extra stops at 12 % and 85 % of the height pull the rim towards the plate's own blues
    // between the lit top and the dark bottom.
    rim.addColour (0.12, plateTop.brighter (0.25f));
    rim.addColour (0.85, plateBottom.darker (0.2f));
    g.setGradientFill (rim);
    g.fillPath (outline);

    // The face is 1215 x 907 at (8, 9); shrinking the corner by the same 7 keeps the face and rim
    // corners concentric.
    const auto face = plateArea.reduced (bevelWidth);
    constexpr float faceCorner = plateCorner - bevelWidth;
    juce::ColourGradient faceFill = vertical (plateTop, plateBottom, face);
    faceFill.addColour (0.45, plateMiddle);
    g.setGradientFill (faceFill);
    g.fillRoundedRectangle (face, faceCorner);

    // A broad soft sheen over the upper half, so the plate reads as metal rather than paint.
    const juce::Point<float> sheenCentre { face.getCentreX(), face.getY() + 40.0f };
    // A radial gradient that fades out at the distance to the second point, about 707 pixels (the
    // square root of 640² + 300²).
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
        // The gradient runs from the head's upper left to its lower right, so each head looks lit
        // from above left.
        g.setGradientFill ({ steelLight, c.x - screwRadius * 0.5f, c.y - screwRadius, steelDark, c.x + screwRadius * 0.5f, c.y + screwRadius, false });
        g.fillEllipse (head);
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.drawEllipse (head, 0.8f);

        // The slot's half-length is 5.76 pixels (0.72 × 8), so the 2.2-pixel line stays inside the
        // 16-pixel head.
        const auto slot = juce::Point<float> (std::cos (slotAngles[i]), std::sin (slotAngles[i])) * (screwRadius * 0.72f);
        g.setColour (juce::Colour (0xff3a3f47));
        g.drawLine ({ c - slot, c + slot }, 2.2f);
    }
}

void FaceplatePainter::paintEmblem (juce::Graphics& g)
{
    // The face is the disc less its 6-pixel ring, radius 52, so the mark below spans 83.2 pixels
    // and swings 27.04 pixels each way.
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

    // The clip holds until the function returns, keeping the square-capped stroke ends inside the
    // face.
    juce::Graphics::ScopedSaveState clipped (g);
    juce::Path facePath;
    facePath.addEllipse (face.reduced (1.0f));
    g.reduceClipRegion (facePath);

    // The mark: a sine and the staircase a quantiser makes of it.
    const float halfSpan = face.getWidth() * 0.4f;
    const float amplitude = face.getHeight() * 0.26f;
    // Screen y grows downward, so subtracting makes a positive sine rise.
    const auto waveY = [&] (float t) { return emblemCentre.y - amplitude * std::sin (juce::MathConstants<float>::twoPi * t); };

    juce::Path sine;
    constexpr int sinePoints = 96;
    // 97 points cover one full period, both ends included.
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
        // Each step samples the sine at its midpoint and rounds to thirds: step 0 at t = 1/18
        // gives about 0.342, times 3 rounds to 1, level 1/3; step 2 at t = 2.5/9 gives 0.985,
        // rounds to 3, full height.
        const float level = std::round (std::sin (juce::MathConstants<float>::twoPi * (a + 0.5f / steps)) * levels) / levels;
        const float y = emblemCentre.y - amplitude * level;
        const float xa = emblemCentre.x - halfSpan + 2.0f * halfSpan * a;
        const float xb = emblemCentre.x - halfSpan + 2.0f * halfSpan * b;
        // The lineTo to xa draws the vertical riser from the previous level before the tread.
        if (i == 0)
            stairs.startNewSubPath (xa, y);
        else
            stairs.lineTo (xa, y);
        stairs.lineTo (xb, y);
    }
    g.setColour (emblemBlue);
    // The stairs go first and thick, so the thin wave drawn next stays visible over them.
    g.strokePath (stairs, juce::PathStrokeType (4.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::square));

    // The smooth wave runs over the steps, thin and lighter, so both read at emblem size.
    g.setColour (emblemLightBlue);
    g.strokePath (sine, juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
void FaceplatePainter::paintDarkPanels (juce::Graphics& g)
{
    for (const auto& panel : darkPanels)
    {
        // Sunk into the plate: shadowed upper lip, lit lower lip.
        g.setGradientFill (vertical (bevelDark.darker (0.8f), bevelLight.withAlpha (0.9f), panel.expanded (2.0f)));
        // The lip grows by 2 with a corner 2 larger, staying concentric with the panel.
        g.fillRoundedRectangle (panel.expanded (2.0f), panelCorner + 2.0f);

        g.setGradientFill (vertical (panelTop, panelBottom, panel));
        g.fillRoundedRectangle (panel, panelCorner);

        // Saved inside the loop so each panel's clip is undone before the next; otherwise the
        // clips would intersect and, since the panels do not overlap, hide every later panel.
        juce::Graphics::ScopedSaveState clipped (g);
        juce::Path inside;
        inside.addRoundedRectangle (panel, panelCorner);
        g.reduceClipRegion (inside);

        // The shadow fades over the top 14 pixels; both gradient points share x, so only y changes
        // the colour.
        constexpr float innerShadowDepth = 14.0f;
        g.setGradientFill ({ juce::Colours::black.withAlpha (0.55f), 0.0f, panel.getY(),
                             juce::Colours::black.withAlpha (0.0f), 0.0f, panel.getY() + innerShadowDepth, false });
        g.fillRect (panel.withHeight (innerShadowDepth));

        // A faint highlight 3 pixels inside, its corner reduced by 3 to stay concentric.
        g.setColour (juce::Colours::white.withAlpha (0.05f));
        g.drawRoundedRectangle (panel.reduced (3.0f), panelCorner - 3.0f, 1.0f);
    }
}
} // namespace korvel::generator
