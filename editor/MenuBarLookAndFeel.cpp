/*
 * Draws the bar's popup menus: a dark gradient panel with two outlines, items with a highlight
 * band, a checkbox for the "Make Default" item, a hand-drawn sub-menu arrow and upper-case section
 * headers. Font sizes and item height are fractions of the bar's height, set by updateMetrics,
 * which the bar calls from its resized, so menus shown afterwards scale with the editor.
 */
#include "MenuBarLookAndFeel.h"

namespace
{
const juce::Colour backgroundTop { 0xff101112 };
const juce::Colour backgroundBottom { 0xff0f1011 };
const juce::Colour outerOutline { 0xff384452 };
const juce::Colour innerOutline { 0xb44e4f51 };
const juce::Colour separatorColour { 0xff2a333d };
const juce::Colour highlightFill { 0x28ffffff };
const juce::Colour itemText { 0xf0e6eef2 };
const juce::Colour checkOutlineOn { 0xdcb4c2d4 };
const juce::Colour checkOutlineOff { 0x84b4c2d4 };
const juce::Colour checkTick { 0xf0f5faff };
constexpr juce::uint8 checkFillAlphaOn = 52;
constexpr juce::uint8 checkFillAlphaOff = 20;
constexpr float checkCorner = 4.0f;

// An item's text starts 12 px inside its inner area and ends 12 px before that area's
// right edge; the sub-menu arrow is drawn from 17 px to 12.5 px before that edge with a
// 1.4 px line, so an item that has one ends its text a gap before the arrow instead.
constexpr int textInset = 12;
constexpr float arrowBackInset = 17.0f;
constexpr float arrowTipInset = 12.5f;
constexpr float arrowHalfHeight = 4.0f;
constexpr float arrowThickness = 1.4f;
constexpr int textEndBeforeArrow = 21;

juce::Rectangle<int> shrunk (juce::Rectangle<int> r, int dx, int dy)
{
    // Insets by dx and dy on each side, clamping width and height at zero instead of letting them
    // go negative.
    return { r.getX() + dx, r.getY() + dy, juce::jmax (r.getWidth() - 2 * dx, 0), juce::jmax (r.getHeight() - 2 * dy, 0) };
}
} // namespace

void MenuBarLookAndFeel::updateMetrics (float barHeight)
{
    // A 40 px bar gives 11.2 px item text, 12.8 px headers and items 13 px high (13.2 rounded).
    menuFontHeight = barHeight * 0.28f;
    menuHeaderFontHeight = barHeight * 0.32f;
    menuItemHeight = static_cast<int> (std::round (barHeight * 0.33f));
}

bool MenuBarLookAndFeel::isDefaultToggleItem (const juce::String& itemText)
{
    // The checkbox look is chosen by the item's text in any case, so the settings menu's item must
    // keep exactly this wording.
    return itemText.equalsIgnoreCase ("Make Default");
}

void MenuBarLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    const auto h = static_cast<float> (height);
    g.setGradientFill (juce::ColourGradient (backgroundTop, 0.0f, 0.0f, backgroundBottom, 0.0f, h, false));
    // The panel is filled and outlined 1 px in, with a second outline 3 px in over the gradient.
    const auto outer = shrunk ({ 0, 0, width, height }, 1, 1);
    g.fillRect (outer);
    g.setColour (outerOutline);
    g.drawRect (outer, 1);
    g.setColour (innerOutline);
    g.drawRect (shrunk ({ 0, 0, width, height }, 3, 3), 1);
}

void MenuBarLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                            bool isSeparator, bool, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                            const juce::String& text, const juce::String&,
                                            const juce::Drawable*, const juce::Colour*)
{
    if (isSeparator)
    {
        // A 1 px line across the middle, 8 px short of each side; an area 16 px wide or less gets
        // none.
        constexpr int inset = 8;
        if (area.getWidth() > 2 * inset)
        {
            g.setColour (separatorColour);
            g.fillRect (area.getX() + inset, area.getY() + area.getHeight() / 2, area.getWidth() - 2 * inset, 1);
        }
        return;
    }

    // Inset 4 px from each side and 1 px top and bottom; the highlight fills exactly this.
    const auto r = shrunk (area, 4, 1);
    const auto isToggle = isDefaultToggleItem (text);
    // The toggle item's text moves right by 0.9 of the item's height to clear the checkbox: a 30
    // px item reserves 27 px.
    const auto reserve = isToggle ? juce::roundToInt (static_cast<float> (area.getHeight()) * 0.9f) : 0;

    if (isHighlighted)
    {
        g.setColour (highlightFill);
        g.fillRect (r);
        g.setColour (juce::Colours::white);
    }
    else
    {
        g.setColour (itemText);
    }

    // A ticked item is drawn bold; only the toggle item also gets a drawn tick. Disabled state,
    // shortcut text, icons and custom colours are not drawn.
    g.setFont (juce::Font (menuFontHeight, isTicked ? juce::Font::bold : juce::Font::plain));

    const auto textEnd = hasSubMenu ? textEndBeforeArrow : textInset;
    // Text ends 12 px before r's right edge, or 21 px when a sub-menu arrow is there, leaving 4 px
    // before the arrow's back at 17 px.
    auto t = juce::Rectangle<int> (r.getX() + textInset, r.getY(), juce::jmax (r.getWidth() - textInset - textEnd, 0), r.getHeight());

    if (isToggle)
    {
        // At most 18 px, else 52 % of r's height (14.56 px for a 28 px r), left-aligned with the
        // text and vertically centred.
        const auto b = juce::jmin (18.0f, static_cast<float> (r.getHeight()) * 0.52f);
        const juce::Rectangle<float> box (static_cast<float> (t.getX()),
                                          static_cast<float> (r.getY() + r.getHeight() / 2) - b * 0.5f, b, b);

        g.setColour (juce::Colours::white.withAlpha (isTicked ? checkFillAlphaOn : checkFillAlphaOff));
        g.fillRoundedRectangle (box, checkCorner);
        g.setColour (isTicked ? checkOutlineOn : checkOutlineOff);
        g.drawRoundedRectangle (box, checkCorner, 1.1f);

        if (isTicked)
        {
            juce::Path tick;
            tick.startNewSubPath (box.getX() + 0.22f * b, box.getY() + 0.5f * b);
            tick.lineTo (box.getX() + 0.43f * b, box.getY() + 0.78f * b);
            tick.lineTo (box.getX() + 0.82f * b, box.getY() + 0.24f * b);
            g.setColour (checkTick);
            g.strokePath (tick, juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }

        // jmin keeps the reserve from exceeding the text area in a narrow menu.
        t.removeFromLeft (juce::jmin (t.getWidth(), reserve));
    }

    g.drawText (text, t, juce::Justification::centredLeft, true);

    if (hasSubMenu)
    {
        const auto right = static_cast<float> (r.getRight());
        const auto cy = static_cast<float> (r.getY() + r.getHeight() / 2);
        juce::Path arrow;
        // An open chevron pointing right, 4.5 px deep and 8 px tall, in the text colour already
        // set.
        arrow.startNewSubPath (right - arrowBackInset, cy - arrowHalfHeight);
        arrow.lineTo (right - arrowTipInset, cy);
        arrow.lineTo (right - arrowBackInset, cy + arrowHalfHeight);
        g.strokePath (arrow, juce::PathStrokeType (arrowThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
}

void MenuBarLookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                     const juce::String& sectionName)
{
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (menuHeaderFontHeight, juce::Font::bold));
    g.drawText (sectionName.toUpperCase(),
                area.getX() + 10, area.getY(), juce::jmax (area.getWidth() - 20, 0), area.getHeight(),
                juce::Justification::centredLeft, true);
}

juce::Font MenuBarLookAndFeel::getPopupMenuFont()
{
    return juce::Font (menuFontHeight, juce::Font::plain);
}

void MenuBarLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                                    int& idealWidth, int& idealHeight)
{
    juce::LookAndFeel_V2::getIdealPopupMenuItemSize (text, isSeparator, standardMenuItemHeight, idealWidth, idealHeight);
    // The base class still sets the width; the height is replaced by separatorHeight or the
    // bar-derived item height.
    idealHeight = isSeparator ? separatorHeight : menuItemHeight;
}
