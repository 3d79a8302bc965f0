/*
 * Checks the editor's size arithmetic against tables worked out by hand. For each display user
 * area, the five GUI scale presets must give fixed sizes, and computeLimits must give fixed
 * minimum and maximum bounds. An unknown preset or an empty display must still give a usable size.
 * Each test builds its ProductInfo through productInfo, so all of them share one product geometry.
 */
#include "editor/EditorSizing.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
// Fills the info from a default-constructed ProductDefinition, so the hand-worked numbers in this
// file hold only for that default geometry.
ProductInfo productInfo()
{
    ProductInfo info;
    fillProductInfo (info, ProductDefinition {});
    return info;
}

// One display's user area paired with the size each of the five presets must produce.
struct DisplayCase
{
    const char* name;
    int displayWidth, displayHeight;
    std::array<std::pair<int, int>, 5> presetSizes; // scale50 .. scale150
};

// The sizes each display must give, worked out by hand from the product geometry
// (height fraction 0.74, aspect 1.226667, widths 500 to 1600).
const DisplayCase displayCases[] {
    { "FullHd", 1920, 1040, { { { 500, 408 }, { 709, 578 }, { 945, 770 }, { 1181, 963 }, { 1276, 1040 } } } },
    { "Qhd", 2560, 1400, { { { 636, 518 }, { 953, 777 }, { 1271, 1036 }, { 1589, 1295 }, { 1441, 1175 } } } },
    { "Uhd", 3840, 2100, { { { 800, 652 }, { 1200, 978 }, { 1600, 1304 }, { 1600, 1304 }, { 1600, 1304 } } } },
    { "Laptop", 1366, 728, { { { 500, 408 }, { 500, 408 }, { 661, 539 }, { 826, 673 }, { 893, 728 } } } },
    // Narrower than the minimum width: every preset is cut to the display's height.
    { "Tiny", 480, 300, { { { 368, 300 }, { 368, 300 }, { 368, 300 }, { 368, 300 }, { 368, 300 } } } },
};
} // namespace

// Worked example for FullHd at 100 %: 0.74 x 1040 ≈ 770 high and 770 x 1.226667 ≈ 945 wide. At 150
// % the height would pass 1040, so it stops at 1040 high and 1276 wide. Uhd's larger presets all
// stop at the 1600 maximum width.
TEST (EditorSizing, PresetSizesFollowTheDisplay)
{
    const auto info = productInfo();

    for (const auto& display : displayCases)
    {
        const juce::Rectangle<int> userArea { 0, 0, display.displayWidth, display.displayHeight };

        for (int preset = 0; preset < 5; ++preset)
        {
            // The loop counter is cast straight to the preset enum, so each table row must list
            // its sizes in the enum's order 0 to 4.
            const auto size = EditorSizing::sizeForGuiScalePreset (info, userArea,
                                                                   static_cast<MenuBar::GuiScalePreset> (preset));
            const auto expected = display.presetSizes[static_cast<size_t> (preset)];
            EXPECT_EQ (size, juce::Rectangle<int> (expected.first, expected.second))
                << display.name << " preset " << preset;
        }
    }
}

TEST (EditorSizing, LimitsFollowTheDisplay)
{
    const auto info = productInfo();

    // At full HD the display does not cut the range. The height bounds follow from the widths and
    // the aspect ratio, for example 1600 / 1.226667 ≈ 1304.
    const auto fullHd = EditorSizing::computeLimits (info, { 0, 0, 1920, 1040 });
    EXPECT_EQ (fullHd.minWidth, 500);
    EXPECT_EQ (fullHd.maxWidth, 1600);
    EXPECT_EQ (fullHd.minHeight, 408);
    EXPECT_EQ (fullHd.maxHeight, 1304);

    const auto laptop = EditorSizing::computeLimits (info, { 0, 0, 1366, 728 });
    // On the laptop display the maximum width is cut to the display's 1366 pixels.
    EXPECT_EQ (laptop.maxWidth, 1366);

    // A display narrower than the minimum allows exactly one size.
    const auto tiny = EditorSizing::computeLimits (info, { 0, 0, 480, 300 });
    EXPECT_EQ (tiny.minWidth, 480);
    EXPECT_EQ (tiny.maxWidth, 480);
    // The single height comes from the single width: 480 / 1.226667 ≈ 391.
    EXPECT_EQ (tiny.minHeight, 391);
    EXPECT_EQ (tiny.maxHeight, 391);

    // No display at all still gives sizes of at least one pixel.
    const auto none = EditorSizing::sizeForGuiScalePreset (info, {}, MenuBar::scale100);
    EXPECT_GE (none.getWidth(), 1);
    EXPECT_GE (none.getHeight(), 1);
}

TEST (EditorSizing, UnknownPresetSizesLikeTheHundredPercentOne)
{
    const auto info = productInfo();
    const juce::Rectangle<int> userArea { 0, 0, 1920, 1040 };
    // Value 7 lies outside the five presets and must give the same size as defaultEditorSize for
    // that area.
    EXPECT_EQ (EditorSizing::sizeForGuiScalePreset (info, userArea, static_cast<MenuBar::GuiScalePreset> (7)),
               EditorSizing::defaultEditorSize (info, userArea));
    // The smallest stored size equals the full-HD minimum limits, 500 x 408.
    EXPECT_EQ (EditorSizing::smallestStoredSize (info), juce::Rectangle<int> (500, 408));
}
