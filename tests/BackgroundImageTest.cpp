#include <KorvelResources.h>
#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <array>

// The panel draws its captions, display and controls over the background image at fixed
// places, so the artwork has to keep its plate, emblem and dark panels where they expect
// them, and stay bright enough once the panel draws it at partial opacity.
namespace
{
constexpr int expectedWidth = 1232;
constexpr int expectedHeight = 926;

// The panel composites the image at alpha 184 over near-black.
constexpr float panelOpacity = 184.0f / 255.0f;

juce::Image loadBackground()
{
    return juce::ImageFileFormat::loadFrom (KorvelResources::background_png,
                                            static_cast<size_t> (KorvelResources::background_pngSize));
}

enum class Region
{
    transparent,
    bluePlate,
    darkPanel,
    lightEmblem
};

struct Sample
{
    const char* where;
    int x;
    int y;
    Region region;
};

// Image pixels. Plate: x 1..1230, y 2..923; emblem disc centred (135, 80), radius 58;
// dark panels x 50..1181 at y 158..307, 322..691 and 703..883.
constexpr std::array<Sample, 14> samples { {
    { "top-left corner", 0, 0, Region::transparent },
    { "top-right corner", 1231, 0, Region::transparent },
    { "bottom-left corner", 0, 925, Region::transparent },
    { "bottom-right corner", 1231, 925, Region::transparent },
    { "header, between emblem and power button", 616, 140, Region::bluePlate },
    { "gap above the main panel", 616, 315, Region::bluePlate },
    { "gap above the bottom panel", 616, 697, Region::bluePlate },
    { "left margin", 25, 500, Region::bluePlate },
    { "bottom margin", 616, 905, Region::bluePlate },
    { "CHARACTER panel below the buttons", 616, 295, Region::darkPanel },
    { "main panel beside the small knobs", 890, 660, Region::darkPanel },
    { "bottom panel", 700, 870, Region::darkPanel },
    { "emblem face above the wave", 135, 40, Region::lightEmblem },
    { "emblem face below the wave", 120, 122, Region::lightEmblem },
} };

// As the finished panel shows a channel: the image at the panel's opacity over black.
float shown (juce::uint8 channel)
{
    return static_cast<float> (channel) * panelOpacity;
}

void expectRegion (const Sample& sample, juce::Colour c)
{
    SCOPED_TRACE (sample.where);
    switch (sample.region)
    {
        case Region::transparent:
            EXPECT_LT (c.getAlpha(), 48) << "only a faint soft edge outside the plate";
            break;
        case Region::bluePlate:
            EXPECT_EQ (c.getAlpha(), 255);
            EXPECT_GT (c.getBlue(), c.getRed() + 60);
            EXPECT_GT (c.getBlue(), c.getGreen() + 40);
            EXPECT_GT (shown (c.getBlue()), 100.0f) << "the plate must still read as blue at the panel's opacity";
            break;
        case Region::darkPanel:
            EXPECT_EQ (c.getAlpha(), 255);
            EXPECT_LT (juce::jmax (c.getRed(), c.getGreen(), c.getBlue()), 48) << "controls and captions sit on near-black";
            break;
        case Region::lightEmblem:
            EXPECT_EQ (c.getAlpha(), 255);
            EXPECT_GT (shown (juce::jmin (c.getRed(), c.getGreen(), c.getBlue())), 120.0f);
            EXPECT_LT (juce::jmax (c.getRed(), c.getGreen(), c.getBlue()) - juce::jmin (c.getRed(), c.getGreen(), c.getBlue()), 30)
                << "grey, not tinted";
            break;
    }
}
} // namespace

TEST (BackgroundImage, DecodesAtItsSizeWithAlpha)
{
    const auto image = loadBackground();
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), expectedWidth);
    EXPECT_EQ (image.getHeight(), expectedHeight);
    EXPECT_TRUE (image.hasAlphaChannel());
}

TEST (BackgroundImage, PlatePanelsAndEmblemSitWhereThePanelDrawsOverThem)
{
    const auto image = loadBackground();
    ASSERT_EQ (image.getBounds(), juce::Rectangle<int> (expectedWidth, expectedHeight));

    for (const auto& sample : samples)
        expectRegion (sample, image.getPixelAt (sample.x, sample.y));
}

TEST (BackgroundImage, EmblemCarriesABlueWave)
{
    const auto image = loadBackground();
    ASSERT_TRUE (image.isValid());

    int bluePixels = 0;
    for (int y = 40; y < 120; ++y)
        for (int x = 95; x < 175; ++x)
            if (const auto c = image.getPixelAt (x, y); c.getBlue() > c.getRed() + 80)
                ++bluePixels;

    // A stroked wave across the emblem covers a few hundred pixels; a plain disc none.
    EXPECT_GT (bluePixels, 200);
}
