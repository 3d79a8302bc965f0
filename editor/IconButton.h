#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The top bar's button: a dark rounded text button when it has text, otherwise an
    icon (an owned drawable or a built-in vector icon) with an optional hover overlay. */
class IconButton : public juce::Button
{
public:
    /** Built-in icons, drawn when the button has no drawable. */
    enum BuiltInIcon
    {
        noIcon = 0,
        gearIcon = 1,
        undoIcon = 4,
        redoIcon = 5
    };

    explicit IconButton (const juce::String& buttonName);
    ~IconButton() override;

    void setText (const juce::String& newText);
    const juce::String& getText() const noexcept { return text; }

    void setIcon (std::unique_ptr<juce::Drawable> newIcon);
    const juce::Drawable* getIcon() const noexcept { return icon.get(); }

    void setIconId (int newIconId);
    int getIconId() const noexcept { return iconId; }

    /** Bounds the icon's size in pixels instead of the default fraction of the button. */
    void setIconSize (float width, float height);
    float getIconWidth() const noexcept { return iconWidth; }
    float getIconHeight() const noexcept { return iconHeight; }

    /** Written directly by the owner; takes effect at the next paint. */
    bool hoverOverlayEnabled = true;

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** Where the text look puts its caption at the button's current size. A caption
        wider than its area keeps its start and ends in "...", followed by the modified
        mark " *" when the text has one, still clear of the arrow. */
    struct TextLayout
    {
        juce::String caption;  // the text drawn, without the trailing arrow
        int x = 0;             // left edge of the caption's box, in pixels
        int right = 0;         // right edge of the caption's box
        bool elided = false;
        bool hasArrow = false;
        float arrowLeft = 0.0f;
        float arrowWidth = 0.0f;
    };

    TextLayout layoutText (const juce::Font& font) const;
    juce::Font getTextFont() const;

private:
    void paintTextLook (juce::Graphics& g, float alpha, bool highlighted, bool down);
    void paintIconLook (juce::Graphics& g, float alpha, bool highlighted, bool down);
    void paintGear (juce::Graphics& g, juce::Rectangle<float> r1, float alpha) const;
    void paintArrow (juce::Graphics& g, juce::Rectangle<float> r1, float alpha, bool highlighted, bool down, bool mirrored) const;

    juce::String text;
    std::unique_ptr<juce::Drawable> icon;
    int iconId = noIcon;
    bool hasCustomIconSize = false;
    float iconWidth = 0.0f;
    float iconHeight = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IconButton)
};
