#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The dark style of the top bar's alert windows: a gradient box without an icon,
    buttons at fixed fractions of the window, and dark text fields. */
class DialogLookAndFeel : public juce::LookAndFeel_V4
{
public:
    DialogLookAndFeel();

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;

    void drawAlertBox (juce::Graphics& g, juce::AlertWindow& window,
                       const juce::Rectangle<int>& textArea, juce::TextLayout& textLayout) override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;

    /** Where the alert window's buttons go in a window of the given size; the first one
        or two are placed, any further button keeps its place. */
    static juce::Array<juce::Rectangle<int>> buttonBoundsFor (int numButtons, int windowWidth, int windowHeight);
};
