#include "editor/VYKGUI.h"

#include <gtest/gtest.h>

namespace
{
void expectRectNear (juce::Rectangle<float> actual, juce::Rectangle<float> expected, float tolerance,
                     const char* what)
{
    EXPECT_NEAR (actual.getX(), expected.getX(), tolerance) << what;
    EXPECT_NEAR (actual.getY(), expected.getY(), tolerance) << what;
    EXPECT_NEAR (actual.getWidth(), expected.getWidth(), tolerance) << what;
    EXPECT_NEAR (actual.getHeight(), expected.getHeight(), tolerance) << what;
}

struct LayoutCase
{
    const char* name;
    int width, height;
    juce::Rectangle<float> contentArea;
    float scale;
    juce::Rectangle<int> powerButton;
};

// Content areas and control rectangles computed by hand from the 1232 x 924 canvas:
// margin 16 times the smaller ratio, then the largest centred 4:3 rectangle.
const LayoutCase layoutCases[] {
    { "design size", 1232, 924, { 21.333f, 16.0f, 1189.333f, 892.0f }, 0.96537f, { 1083, 53, 85, 85 } },
    { "100 % panel", 945, 708, { 16.846f, 12.26f, 911.307f, 683.481f }, 0.7397f, { 831, 40, 65, 65 } },
    { "wide panel", 2000, 800, { 485.137f, 13.853f, 1029.726f, 772.294f }, 0.8358f, { 1405, 46, 74, 74 } },
    // Below the smallest scale the controls still shrink while fonts and strokes stop at 0.4.
    { "smallest panel", 500, 375, { 8.658f, 6.4935f, 482.684f, 362.013f }, 0.4f, { 440, 21, 34, 34 } },
};
} // namespace

TEST (MainPanelLayout, ContentAreaScaleAndControlsFollowThePanelSize)
{
    VYKAudioProcessor processor;
    VYKGUI panel (processor);

    for (const auto& layout : layoutCases)
    {
        panel.setSize (layout.width, layout.height);
        expectRectNear (panel.getContentArea(), layout.contentArea, 0.002f, layout.name);
        EXPECT_NEAR (panel.scaled (1.0f), layout.scale, 0.0001f) << layout.name;
        EXPECT_EQ (panel.getPowerButton().getBounds(), layout.powerButton) << layout.name;
        EXPECT_NEAR (panel.getValueLabel (0).getFont().getHeight(), 16.0f * layout.scale, 0.001f) << layout.name;
    }

    // The wide panel keeps equal empty bands left and right.
    panel.setSize (2000, 800);
    const auto content = panel.getContentArea();
    EXPECT_NEAR (content.getX(), 2000.0f - content.getRight(), 0.01f);
}

TEST (MainPanelLayout, EveryControlAtTheDesignSize)
{
    VYKAudioProcessor processor;
    VYKGUI panel (processor);
    panel.setSize (1232, 924);

    expectRectNear (panel.getDisplayArea(), { 413.27f, 374.15f, 405.45f, 134.19f }, 0.01f, "display");
    EXPECT_NEAR (panel.getValueLabel (0).getFont().getHeight(), 15.446f, 0.001f);

    // Each design rectangle maps to (x * 0.96537 + 21.333, y * 0.96537 + 16, ...), and
    // every edge of a component is rounded on its own.
    const auto knobs = panel.getKnobs();
    struct Expected { juce::Component* component; juce::Rectangle<int> bounds; };
    const Expected expected[] {
        { knobs[0], { 114, 389, 199, 199 } },                 // Bits (96, 386, 206, 206)
        { knobs[1], { 919, 389, 199, 199 } },                 // Rate (930, 386, 206, 206)
        { knobs[2], { 361, 545, 108, 108 } },                 // Jitter (352, 548, 112, 112)
        { knobs[5], { 743, 545, 108, 108 } },                 // Noise (748, 548, 112, 112)
        { knobs[6], { 777, 726, 104, 104 } },                 // Mix (783, 735, 108, 108)
        { knobs[7], { 969, 726, 104, 104 } },                 // Output (982, 735, 108, 108)
        { &panel.getValueLabel (0), { 128, 605, 170, 33 } },  // (111, 610, 176, 34)
        { &panel.getValueLabel (2), { 365, 643, 100, 26 } },  // (356, 650, 104, 27)
        { &panel.getValueLabel (7), { 968, 832, 106, 29 } },  // (981, 845, 110, 30)
        { &panel.getCharacterButton (0), { 102, 220, 158, 62 } }, // (84, 211, 164, 64)
        { &panel.getCharacterButton (5), { 976, 220, 158, 62 } }, // (989, 211, 164, 64)
        { &panel.getQuantizeButton (2), { 363, 765, 112, 56 } },  // (354, 776, 116, 58)
        { &panel.getDitherSwitch(), { 556, 775, 93, 42 } },       // (554, 786, 96, 43)
    };

    for (const auto& item : expected)
        EXPECT_EQ (item.component->getBounds(), item.bounds) << item.component->getName();
}

TEST (MainPanelLayout, HundredPercentPanelPlacesTheFirstCharacterButton)
{
    VYKAudioProcessor processor;
    VYKGUI panel (processor);
    panel.setSize (945, 708);
    EXPECT_EQ (panel.getCharacterButton (0).getBounds(), juce::Rectangle<int> (79, 168, 121, 47));
}

TEST (MainPanelLayout, ZeroSizedPanelGivesEmptyControlsAndTheSmallestScale)
{
    VYKAudioProcessor processor;
    VYKGUI panel (processor);
    panel.setSize (0, 0);

    EXPECT_TRUE (panel.getContentArea().isEmpty());
    EXPECT_FLOAT_EQ (panel.scaled (1.0f), 0.4f);
    EXPECT_TRUE (panel.getPowerButton().getBounds().isEmpty());
    EXPECT_TRUE (panel.getKnobs()[0]->getBounds().isEmpty());
    EXPECT_TRUE (panel.getDisplayArea().isEmpty());

    // Painting a panel with no area must not fail either.
    juce::Image image (juce::Image::ARGB, 1, 1, true);
    juce::Graphics g (image);
    panel.paintEntireComponent (g, true);
    // The near-black backdrop (under the edge of the shadow) shows that painting ran.
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 255);
    EXPECT_LT (image.getPixelAt (0, 0).getBrightness(), 0.03f);
}
