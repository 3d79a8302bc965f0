#pragma once

// Where the editor's controls are inside its window, for a host that only sees the
// window: the top bar takes 8 % of the height, and the main panel lays its controls out
// on a 1232 x 924 design canvas mapped into the largest 4:3 rectangle inside a margin of
// 16 design units. The design positions below are the centres of the controls the
// panel places there.

#include <algorithm>
#include <cmath>

namespace EditorGeometry
{
struct Point
{
    int x = 0;
    int y = 0;
};

/** A point of the design canvas in a window of the given size. */
inline Point fromDesign (int windowWidth, int windowHeight, float designX, float designY)
{
    constexpr float designWidth = 1232.0f, designHeight = 924.0f, designAspect = 1232.0f / 924.0f, designMargin = 16.0f;
    const auto barHeight = std::round (static_cast<float> (windowHeight) * 0.08f);
    const auto width = static_cast<float> (windowWidth);
    const auto height = static_cast<float> (windowHeight) - barHeight;

    const float margin = designMargin * std::min (height / designHeight, width / designWidth);
    const float availableWidth = std::max (0.0f, width - 2.0f * margin);
    const float availableHeight = std::max (0.0f, height - 2.0f * margin);
    float contentWidth = availableWidth, contentHeight = availableWidth / designAspect;

    if (contentHeight > availableHeight)
    {
        contentHeight = availableHeight;
        contentWidth = availableHeight * designAspect;
    }

    const float left = availableWidth * 0.5f + margin - contentWidth * 0.5f;
    const float top = availableHeight * 0.5f + margin - contentHeight * 0.5f;

    return { static_cast<int> (std::round (left + designX * contentWidth / designWidth)),
             static_cast<int> (std::round (barHeight + top + designY * contentHeight / designHeight)) };
}

/** The top bar's buttons, from the bar's height h: Undo at the left after a margin of
    max (0.12 h, 6) plus 1 % of the width, the Settings button at 90 % of the width, both
    centred in the bar. */
inline Point undoButton (int windowWidth, int windowHeight)
{
    const auto h = std::round (static_cast<float> (windowHeight) * 0.08f);
    const auto pad = std::max (h * 0.12f, 6.0f);
    const auto size = std::round (std::max (h * 0.9f - 2.0f * pad, 18.0f));
    return { static_cast<int> (std::round (static_cast<float> (windowWidth) * 0.01f + pad + size * 0.5f)), static_cast<int> (h * 0.5f) };
}

inline Point settingsButton (int windowWidth, int windowHeight)
{
    const auto h = std::round (static_cast<float> (windowHeight) * 0.08f);
    return { static_cast<int> (std::round (static_cast<float> (windowWidth) * 0.9f + h * 0.4f)), static_cast<int> (h * 0.5f) };
}

/** The height of the settings menu's items: a third of the bar's height. */
inline int menuItemHeight (int windowHeight)
{
    return static_cast<int> (std::round (std::round (static_cast<float> (windowHeight) * 0.08f) * 0.33f));
}

// Design positions of the controls the checks use: centres, and the value labels' bounds.
struct DesignPoint
{
    float x, y;
};

struct DesignRect
{
    float x, y, width, height;
    constexpr DesignPoint centre() const { return { x + width * 0.5f, y + height * 0.5f }; }
};

constexpr DesignRect bitsLabel { 111.0f, 610.0f, 176.0f, 34.0f };
constexpr DesignRect rateLabel { 945.0f, 610.0f, 176.0f, 34.0f };
constexpr DesignRect mixLabel { 782.0f, 845.0f, 110.0f, 30.0f };
constexpr DesignPoint characterButton (int index) { return { 166.0f + 181.0f * static_cast<float> (index), 243.0f }; }
constexpr DesignPoint bitsKnob { 199.0f, 489.0f };
constexpr DesignPoint driveKnob { 672.0f, 604.0f };
constexpr DesignPoint ditherSwitch { 602.0f, 807.0f };
constexpr DesignPoint barePanel { 616.0f, 150.0f };
} // namespace EditorGeometry
