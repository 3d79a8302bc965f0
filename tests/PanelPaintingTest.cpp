/*
 * Tests the DisplayTrace helpers and the main panel's painting. The DisplayTrace checks cover
 * three functions. stepCount maps a sample rate to a step count. computeStepEdges spreads the step
 * edges across 0..1 under jitter and character. makeStaircase builds a path from bits, rate,
 * jitter and character, and shapeOf takes that path apart for checking. The panel tests paint a
 * VYKGUI over a real VYKAudioProcessor and probe snapshot pixels; they set power through the
 * parameter and call timerCallback so the panel picks the change up. The last test does the same
 * through the whole editor at three GUI scale presets.
 */
#include "editor/DisplayTrace.h"
#include "editor/VYKAudioProcessorEditor.h"
#include "helpers/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

// The panel's painting, checked on snapshots by probing pixels, and the display's
// staircase checked on the path it strokes. Every snapshot is written as a PNG into
// build/.../snapshots for a person to look at.

namespace
{
// Summary of a path: sub-path and line counts, plus one point per element in iteration order.
struct PathShape
{
    int subPaths = 0;
    int lines = 0;
    std::vector<juce::Point<float>> points;
};

PathShape shapeOf (const juce::Path& path)
{
    PathShape shape;

    // Path::Iterator flattens nothing, so each moveTo and lineTo the trace added is seen once.
    for (juce::Path::Iterator it (path); it.next();)
    {
        if (it.elementType == juce::Path::Iterator::startNewSubPath)
            ++shape.subPaths;
        else if (it.elementType == juce::Path::Iterator::lineTo)
            ++shape.lines;

        // x1, y1 is recorded for every element. For move and line elements this is the point
        // itself.
        shape.points.push_back ({ it.x1, it.y1 });
    }

    return shape;
}

// A loose colour band, not one exact colour, so both antialiased trace pixels and lit segment
// faces pass: strong red, middling green, little blue.
bool isAmber (juce::Colour c) { return c.getRed() > 220 && c.getGreen() > 130 && c.getGreen() < 200 && c.getBlue() < 90; }

// A fixed plot area for the path tests: 400 wide and 100 high, with its top-left at (10, 20).
const juce::Rectangle<float> plot { 10.0f, 20.0f, 400.0f, 100.0f };

class PanelPainting : public ::testing::Test
{
protected:
    // Every panel test starts at 945 x 708, the size named in the first snapshot.
    PanelPainting() { panel.setSize (945, 708); }

    juce::Image snapshot (const juce::String& name) { return EditorTestSupport::writeSnapshot (panel, name); }

    // The panel reads parameters on its timer, so timerCallback is called directly to make the
    // change show before a snapshot is taken.
    void setPower (bool on)
    {
        processor.setParameterValue ("power", on ? 1.0f : 0.0f);
        panel.timerCallback();
    }

    VYKAudioProcessor processor;
    VYKGUI panel { processor };
};
} // namespace

TEST (DisplayTrace, StepCountFollowsTheRate)
{
    struct Case { double rateHz; int steps; };
    // As these cases show, the count is rate / 440 rounded, then held to 3..128. For example,
    // 12000 / 440 ≈ 27.27 gives 27, and 1541 / 440 ≈ 3.502 gives 4, while 1539 gives 3.498 and
    // stays at 3.
    const Case cases[] {
        { 250.0, 3 }, { 1539.0, 3 },        // below 3.5 x 440 Hz
        { 1541.0, 4 },
        { 12000.0, 27 },                    // the default rate
        { 55879.0, 127 }, { 56100.0, 128 }, // 127.5 x 440 Hz rounds up to 128
        { 96000.0, 128 }, { 1.0e9, 128 }, { -5.0, 3 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (DisplayTrace::stepCount (c.rateHz), c.steps) << c.rateHz;

        // One riser fewer than steps: 2 n - 1 lines in one sub-path.
        const auto shape = shapeOf (DisplayTrace::makeStaircase (plot, 12.0, c.rateHz, 40.0, 2));
        EXPECT_EQ (shape.subPaths, 1) << c.rateHz;
        EXPECT_EQ (shape.lines, 2 * c.steps - 1) << c.rateHz;
        // Whatever the jitter (40 here, with bits 12 and character 2), the staircase starts at the
        // plot's left edge and ends at its right edge.
        EXPECT_FLOAT_EQ (shape.points.front().x, plot.getX()) << c.rateHz;
        EXPECT_NEAR (shape.points.back().x, plot.getRight(), 1e-3) << c.rateHz;
    }
}

TEST (DisplayTrace, StepWidthsFollowJitterAndCharacter)
{
    // For n steps, entries 0..n are edges in 0..1. Step j spans edges j - 1 to j.
    DisplayTrace::StepEdges even {}, jittered {}, otherCharacter {}, evenOtherCharacter {};
    DisplayTrace::computeStepEdges (27, 0.0, 0, even);
    DisplayTrace::computeStepEdges (27, 100.0, 0, jittered);
    DisplayTrace::computeStepEdges (27, 100.0, 5, otherCharacter);
    DisplayTrace::computeStepEdges (27, 0.0, 5, evenOtherCharacter);

    float narrowest = 1.0f, widest = 0.0f;

    for (size_t j = 1; j <= 27; ++j)
    {
        // Without jitter each step is 1/27, about 0.037, wide, and the character then has no
        // effect.
        EXPECT_NEAR (even[j] - even[j - 1], 1.0f / 27.0f, 1e-6f) << j;
        EXPECT_FLOAT_EQ (even[j], evenOtherCharacter[j]) << "without jitter every character draws the same";
        narrowest = std::min (narrowest, jittered[j] - jittered[j - 1]);
        widest = std::max (widest, jittered[j] - jittered[j - 1]);
    }

    // Even with full jitter, the last edge is pinned to 1.
    EXPECT_FLOAT_EQ (jittered[27], 1.0f);
    EXPECT_GT (widest / narrowest, 1.5f) << "full jitter makes the steps visibly uneven";
    // If every width factor lies in [0.38, 1.62), the ratio of widest to narrowest step stays
    // below 1.62 / 0.38 ≈ 4.26. Scaling all widths by the same amount does not change that ratio.
    EXPECT_LT (widest / narrowest, 1.62f / 0.38f + 1e-3f) << "width factors stay within [0.38, 1.62)";

    int differing = 0;
    // Only interior edges 1..26 are compared. More than 20 of them must move by over 1e-4 when the
    // character goes from 0 to 5.
    for (size_t j = 1; j < 27; ++j)
        differing += std::abs (jittered[j] - otherCharacter[j]) > 1e-4f ? 1 : 0;
    EXPECT_GT (differing, 20) << "the character changes the jittered widths";
}

TEST (DisplayTrace, LevelsFollowTheBitDepth)
{
    // The staircase spans 0.36 of the plot height on each side of the centre. Here the centre is y
    // 70 and the band is 36, so every level lies between y 34 and 106.
    const float mid = plot.getCentreY();
    const float band = 0.36f * plot.getHeight();

    // One bit: the staircase only jumps between the two band edges.
    const auto oneBit = shapeOf (DisplayTrace::makeStaircase (plot, 1.0, 12000.0, 0.0, 0));
    std::set<int> levels;
    for (const auto& p : oneBit.points)
        levels.insert (juce::roundToInt (p.y * 1000.0f));
    EXPECT_EQ (levels, (std::set<int> { juce::roundToInt ((mid - band) * 1000.0f), juce::roundToInt ((mid + band) * 1000.0f) }));

    // Three bits: at most eight levels, all on the grid of 7 intervals across the band.
    const auto threeBits = shapeOf (DisplayTrace::makeStaircase (plot, 3.0, 96000.0, 0.0, 0));
    std::set<int> threeBitLevels;
    for (const auto& p : threeBits.points)
    {
        const float level = (mid - p.y) / band;      // -1 .. 1
        const float index = (level + 1.0f) * 3.5f;   // 0 .. 7
        // Every y must lie on one of the 8 grid points. A point at the centre, y 70, would give
        // index 3.5 and fail, so 3-bit levels never sit on the centre line.
        EXPECT_NEAR (index, std::round (index), 1e-3f);
        threeBitLevels.insert (juce::roundToInt (index));
    }
    // At 96000 Hz there are 128 steps, enough for all 8 levels to appear.
    EXPECT_EQ (threeBitLevels.size(), 8u);

    // 24 bits: each step's level is the sine at its left edge, to well within a pixel.
    const auto fine = shapeOf (DisplayTrace::makeStaircase (plot, 24.0, 12000.0, 0.0, 0));
    // Points come in pairs for each step: index i is a step's left end and i + 1 its right end at
    // the same level. So only even indices, the left edges, are checked.
    for (size_t i = 0; i + 1 < fine.points.size(); i += 2)
    {
        const float t = (fine.points[i].x - plot.getX()) / plot.getWidth();
        // The sine is delayed by 0.05 of a period and subtracted from mid, because screen y grows
        // downward.
        const float sineY = mid - plot.getHeight() * std::sin (juce::MathConstants<float>::twoPi * (t - 0.05f)) * 0.36f;
        EXPECT_NEAR (fine.points[i].y, sineY, 0.01f) << i;
    }
}

TEST_F (PanelPainting, PoweredPanelShowsTheTraceAndTheLitSegments)
{
    const auto image = snapshot ("panel-945x708-powered");
    const auto display = panel.getDisplayArea().toNearestInt();

    int amberPixels = 0;
    // Amber pixels are counted over the whole display. With power on by default, more than 200 of
    // them show the staircase was drawn.
    for (int y = display.getY(); y < display.getBottom(); ++y)
        for (int x = display.getX(); x < display.getRight(); ++x)
            amberPixels += isAmber (image.getPixelAt (x, y)) ? 1 : 0;
    EXPECT_GT (amberPixels, 200) << "the amber staircase is drawn";

    // A point of the button's face beside its centred text.
    auto faceOf = [&] (juce::Component& button)
    {
        // The probe sits one eighth of the way in from the button's left edge, at mid height,
        // clear of the centred text.
        const auto b = button.getBounds();
        return image.getPixelAt (b.getX() + b.getWidth() / 8, b.getCentreY());
    };

    // At the defaults, character 0 and quantize 0 are lit, while character 1 and quantize 2 stay
    // dark, below brightness 0.15.
    EXPECT_TRUE (isAmber (faceOf (panel.getCharacterButton (0)))) << faceOf (panel.getCharacterButton (0)).toDisplayString (true);
    EXPECT_LT (faceOf (panel.getCharacterButton (1)).getBrightness(), 0.15f);
    EXPECT_TRUE (isAmber (faceOf (panel.getQuantizeButton (0))));
    EXPECT_LT (faceOf (panel.getQuantizeButton (2)).getBrightness(), 0.15f);
}

TEST_F (PanelPainting, BypassedPanelShowsAnEmptyDisplayAndNoLitSegments)
{
    setPower (false);
    const auto image = snapshot ("panel-945x708-bypassed");
    const auto display = panel.getDisplayArea().toNearestInt();

    // The inner colour of the display, with no grid, sine, trace or mode name over it.
    for (int y = display.getY() + 20; y < display.getBottom() - 20; y += 3)
        for (int x = display.getX() + 20; x < display.getRight() - 20; x += 3)
            ASSERT_EQ (image.getPixelAt (x, y), juce::Colour (0xff05080cu)) << x << ", " << y;

    const auto b = panel.getCharacterButton (0).getBounds();
    EXPECT_LT (image.getPixelAt (b.getX() + b.getWidth() / 8, b.getCentreY()).getBrightness(), 0.15f)
        << "the lit CHARACTER button goes dark while bypassed";
}

TEST_F (PanelPainting, WidePanelShowsTheBackdropBesideTheContent)
{
    panel.setSize (2000, 800);
    const auto image = snapshot ("panel-2000x800-wide");
    const auto content = panel.getContentArea();

    // The pixels at x 10, 200, 20 left of the content, and 1990, all at y 400, must show the
    // backdrop colour. This proves the area beside the content is painted.
    for (const auto x : { 10, 200, juce::roundToInt (content.getX()) - 20, 1990 })
        EXPECT_EQ (image.getPixelAt (x, 400), juce::Colour (0xff020305u)) << x;
}

TEST_F (PanelPainting, PaintsAtTheSmallestAndLargestSizes)
{
    struct Size { int width, height; };

    // The sizes include 3 x 2, far below any editor size, to check that painting does not break on
    // a tiny area.
    for (const auto size : { Size { 500, 375 }, Size { 1276, 1040 }, Size { 3, 2 } })
    {
        panel.setSize (size.width, size.height);
        const auto image = snapshot ("panel-" + juce::String (size.width) + "x" + juce::String (size.height));

        // Painted opaque into both far corners: nothing of the area is left undrawn.
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 255);
        EXPECT_EQ (image.getPixelAt (size.width - 1, size.height - 1).getAlpha(), 255);
    }
}

TEST (EditorSnapshots, DisplaySizesPoweredAndBypassed)
{
    // At every display size the lit "8-Bit" segment goes dark when bypassed, and the
    // display loses its trace.
    VYKAudioProcessor processor;
    // Jitter, character 2 and dither are set away from their defaults, so character segment 2 is
    // the lit one and the trace is jittered.
    processor.setParameterValue ("jitter", 35.0f);
    processor.setParameterValue ("character", 2.0f);
    processor.setParameterValue ("dither", 1.0f);
    VYKAudioProcessorEditor editor (processor);

    struct Shot { MenuBar::GuiScalePreset preset; const char* name; int width; };
    // Each preset scales the editor, whose snapshot must then be 500, 945 or 1276 wide.
    const Shot shots[] { { MenuBar::scale50, "50", 500 }, { MenuBar::scale100, "100", 945 }, { MenuBar::scale150, "150", 1276 } };

    for (const auto& shot : shots)
    {
        editor.applyGuiScalePreset (shot.preset);
        auto& panel = editor.getMainPanel();
        juce::Image images[2];

        for (const bool powered : { true, false })
        {
            processor.setParameterValue ("power", powered ? 1.0f : 0.0f);
            panel.timerCallback();
            // images[1] holds the powered shot and images[0] the bypassed one. They are compared
            // pixel by pixel below.
            images[powered ? 1 : 0] = EditorTestSupport::writeSnapshot (
                editor, juce::String ("editor-") + shot.name + (powered ? "-powered" : "-bypassed"));
            EXPECT_EQ (images[powered ? 1 : 0].getWidth(), shot.width) << "the preset sizes the editor";
        }

        const auto& poweredImage = images[1];
        const auto& bypassedImage = images[0];
        // The snapshot covers the whole editor, so the segment's bounds are mapped from the button
        // into editor coordinates.
        const auto segment = editor.getLocalArea (&panel.getCharacterButton (2), panel.getCharacterButton (2).getLocalBounds());
        const juce::Point<int> face (segment.getX() + segment.getWidth() / 8, segment.getCentreY());
        EXPECT_TRUE (isAmber (poweredImage.getPixelAt (face.x, face.y))) << shot.name;
        EXPECT_LT (bypassedImage.getPixelAt (face.x, face.y).getBrightness(), 0.15f) << shot.name;

        const auto display = editor.getLocalArea (&panel, panel.getDisplayArea().toNearestInt());
        int changed = 0;
        for (int y = display.getY(); y < display.getBottom(); ++y)
            for (int x = display.getX(); x < display.getRight(); ++x)
                changed += poweredImage.getPixelAt (x, y) != bypassedImage.getPixelAt (x, y) ? 1 : 0;
        // At least a twentieth of the display's pixels must differ between the powered and
        // bypassed shots.
        EXPECT_GT (changed, display.getWidth() * display.getHeight() / 20) << shot.name << ": the display empties when bypassed";
    }
}
