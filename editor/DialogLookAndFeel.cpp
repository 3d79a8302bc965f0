/*
 * Styles the top bar's alert windows: the constructor sets the dark palette once, and the
 * overrides draw the buttons and the box. When a window paints, drawAlertBox first gathers the
 * window's text buttons and moves them to the rectangles that buttonBoundsFor computes from the
 * window's size. It then fills the gradient box and draws the message layout centred across the
 * text area. Button backgrounds ignore the colour passed in and pick one of three fills from the
 * hover and press flags. The fonts are fixed sizes; the button font follows the button's height up
 * to a cap.
 */
#include "DialogLookAndFeel.h"

namespace
{
const juce::Colour buttonFillUp { 0xff181e24 };
const juce::Colour buttonFillOver { 0xff30363b };
const juce::Colour buttonFillDown { 0xff3b4045 };
const juce::Colour buttonOutline { 0xff384452 };
const juce::Colour boxTop { 0xff131415 };
const juce::Colour boxBottom { 0xff0e0f10 };
const juce::Colour boxOutline { 0xffd2e1eb };
constexpr float cornerSize = 5.0f;
constexpr float maxButtonFontHeight = 16.0f;

// std::round rounds halves away from zero, so 12.5 gives 13 and -12.5 gives -13, where a plain
// cast would give 12 and -12.
int roundHalfAway (float value)
{
    return static_cast<int> (std::round (value));
}
} // namespace

DialogLookAndFeel::DialogLookAndFeel()
{
    setColour (juce::AlertWindow::backgroundColourId, juce::Colour (0xff12161b));
    setColour (juce::AlertWindow::textColourId, juce::Colour (0xdcd2e1eb));
    setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff161c22));
    setColour (juce::TextEditor::textColourId, juce::Colour (0xffeff5ff));
    setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xffffffff));
    setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff384452));
    setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xff4eff24));
    setColour (juce::TextButton::buttonColourId, juce::Colour (0xff1c232b));
    setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff26303a));
    setColour (juce::TextButton::textColourOffId, juce::Colour (0xffeff5ff));
    setColour (juce::TextButton::textColourOnId, juce::Colour (0xffeff5ff));
}

void DialogLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // Insetting by half a pixel puts the 1-pixel outline on pixel centres inside the button; jmax
    // keeps the size at zero, not negative, for a button under one pixel wide or high.
    const juce::Rectangle<float> r (0.5f, 0.5f,
                                    juce::jmax (static_cast<float> (button.getWidth()) - 1.0f, 0.0f),
                                    juce::jmax (static_cast<float> (button.getHeight()) - 1.0f, 0.0f));
    // Down wins over highlighted, so a pressed button under the mouse gets the down fill.
    g.setColour (shouldDrawButtonAsDown ? buttonFillDown : (shouldDrawButtonAsHighlighted ? buttonFillOver : buttonFillUp));
    g.fillRoundedRectangle (r, cornerSize);
    g.setColour (buttonOutline);
    g.drawRoundedRectangle (r, cornerSize, 1.0f);
}

juce::Font DialogLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // The font is 0.9 of the button height, capped at 16: a 14-pixel button gets 12.6, a 30-pixel
    // button gets 16.
    return juce::Font (juce::jmin (static_cast<float> (buttonHeight) * 0.9f, maxButtonFontHeight), juce::Font::bold);
}

juce::Array<juce::Rectangle<int>> DialogLookAndFeel::buttonBoundsFor (int numButtons, int windowWidth, int windowHeight)
{
    const auto w = static_cast<float> (windowWidth);
    const auto h = static_cast<float> (windowHeight);
    // Example, a 400 x 200 window with two buttons: y = 144 and height = 36; bw = 120 and gap =
    // 12, so the left button starts at 200 - 120 - 6 = 74 and the right one at 206, which leaves
    // the 12-pixel gap centred on the middle.
    const auto y = roundHalfAway (h * 0.72f);
    const auto height = roundHalfAway (h * 0.18f);
    juce::Array<juce::Rectangle<int>> bounds;

    // With more than two buttons only two rectangles are made; with none the array comes back
    // empty.
    if (numButtons >= 2)
    {
        const auto bw = w * 0.3f;
        const auto gap = w * 0.03f;
        bounds.add ({ roundHalfAway (w * 0.5f - bw - gap * 0.5f), y, roundHalfAway (bw), height });
        bounds.add ({ roundHalfAway (w * 0.5f + gap * 0.5f), y, roundHalfAway (bw), height });
    }
    else if (numButtons == 1)
    {
        const auto bw = w * 0.34f;
        // A single button is 0.34 of the width and centred: in a 400-wide window bw = 136 and x =
        // 132.
        bounds.add ({ roundHalfAway ((w - bw) * 0.5f), y, roundHalfAway (bw), height });
    }

    return bounds;
}

void DialogLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& window,
                                      const juce::Rectangle<int>& textArea, juce::TextLayout& textLayout)
{
    juce::Array<juce::TextButton*> buttons;
    // Children are taken in the window's child order, so the first two text buttons found are the
    // ones placed.
    for (auto* child : window.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            buttons.add (button);

    const auto placed = buttonBoundsFor (buttons.size(), window.getWidth(), window.getHeight());
    // The loop runs over placed, which never holds more entries than buttons, so getUnchecked
    // stays in range.
    for (int i = 0; i < placed.size(); ++i)
        buttons.getUnchecked (i)->setBounds (placed.getReference (i));

    const auto bounds = window.getLocalBounds().toFloat();
    g.setGradientFill (juce::ColourGradient (boxTop, 0.0f, 0.0f, boxBottom, 0.0f, bounds.getHeight(), false));
    g.fillRoundedRectangle (bounds, cornerSize);
    g.setColour (boxOutline);
    g.drawRoundedRectangle (bounds, cornerSize, 1.0f);

    const auto area = textArea.toFloat();
    // The layout keeps its own width and is shifted by half the difference between it and the
    // area, and it starts a tenth of the way down the area.
    textLayout.draw (g, { area.getX() + (area.getWidth() - textLayout.getWidth()) * 0.5f,
                          area.getY() + area.getHeight() * 0.1f,
                          textLayout.getWidth(), textLayout.getHeight() });
}

juce::Font DialogLookAndFeel::getAlertWindowTitleFont()
{
    return juce::Font (20.0f, juce::Font::bold);
}

juce::Font DialogLookAndFeel::getAlertWindowMessageFont()
{
    return juce::Font (16.0f, juce::Font::plain);
}
