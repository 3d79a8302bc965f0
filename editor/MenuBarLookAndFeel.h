#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The dark style of the top bar's pop-up menus, with item and font sizes that follow
    the bar's height. */
class MenuBarLookAndFeel : public juce::LookAndFeel_V4
{
public:
    /** Sizes the fonts and items for a bar of the given height in pixels. */
    void updateMetrics (float barHeight);

    float getMenuFontHeight() const noexcept { return menuFontHeight; }
    float getMenuHeaderFontHeight() const noexcept { return menuHeaderFontHeight; }
    int getMenuItemHeight() const noexcept { return menuItemHeight; }

    /** True for the item that toggles the stored default, drawn with a check box. */
    static bool isDefaultToggleItem (const juce::String& itemText);

    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                            const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                     const juce::String& sectionName) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

private:
    static constexpr int separatorHeight = 6;

    float menuFontHeight = 14.0f;
    float menuHeaderFontHeight = 13.0f;
    int menuItemHeight = 30;
};
