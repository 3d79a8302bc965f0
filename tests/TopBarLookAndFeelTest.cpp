/*
 * Checks how the bar's look-and-feel classes and IconButton measure and paint, by drawing into
 * offscreen images and reading the pixels back. render supplies a fresh transparent image, and
 * maxAlpha reduces an image to its most opaque pixel, so zero means nothing was drawn. paintButton
 * routes a button's own paintButton through render with chosen flags. The tests compare exact
 * colours at chosen points, check metrics before and after updateMetrics, and compare a real
 * AlertWindow's button placement with buttonBoundsFor.
 */
#include "TopBarTestSupport.h"

namespace
{
juce::Image render (int width, int height, const std::function<void (juce::Graphics&)>& paint)
{
    // The true argument clears the image, so any non-zero alpha afterwards was painted by the
    // callback.
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    paint (g);
    return image;
}

int maxAlpha (const juce::Image& image)
{
    int result = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            result = juce::jmax (result, static_cast<int> (image.getPixelAt (x, y).getAlpha()));
    return result;
}

juce::Image paintButton (IconButton& button, bool highlighted, bool down)
{
    // Highlight and press come from the arguments rather than from mouse state; enablement and the
    // button's own settings still apply.
    return render (button.getWidth(), button.getHeight(), [&] (juce::Graphics& g) { button.paintButton (g, highlighted, down); });
}
} // namespace

TEST (MenuLookAndFeel, MetricsFollowTheBarHeight)
{
    MenuBarLookAndFeel laf;
    EXPECT_EQ (laf.getMenuItemHeight(), 30) << "before the first layout";
    EXPECT_FLOAT_EQ (laf.getMenuFontHeight(), 14.0f);
    EXPECT_FLOAT_EQ (laf.getMenuHeaderFontHeight(), 13.0f);

    laf.updateMetrics (64.0f);
    // With a 64 px bar, items are 21 px tall and the font is 17.92 px, which equals 64 × 0.28.
    EXPECT_EQ (laf.getMenuItemHeight(), 21);
    EXPECT_NEAR (laf.getPopupMenuFont().getHeight(), 17.92f, 1.0e-3f);

    int width = 0, height = 0;
    // The 99 passed as the standard height does not decide the result: a normal item gets the 21
    // px from updateMetrics, and a separator (empty text, true flag) gets 6 px.
    laf.getIdealPopupMenuItemSize ("Warm Tape", false, 99, width, height);
    EXPECT_EQ (height, 21);
    EXPECT_GT (width, 0);
    laf.getIdealPopupMenuItemSize ({}, true, 99, width, height);
    EXPECT_EQ (height, 6);

    // Letter case is ignored, but the whole text must match.
    for (const auto* text : { "Make Default", "make default", "MAKE DEFAULT" })
        EXPECT_TRUE (MenuBarLookAndFeel::isDefaultToggleItem (text));
    EXPECT_FALSE (MenuBarLookAndFeel::isDefaultToggleItem ("Make Default Size"));
}

TEST (MenuLookAndFeel, BackgroundAndSeparatorsDrawWhereTheyShould)
{
    MenuBarLookAndFeel laf;
    const auto background = render (200, 100, [&] (juce::Graphics& g) { laf.drawPopupMenuBackground (g, 200, 100); });
    // The outer outline lies one pixel inside the image, so the outermost ring of pixels stays
    // transparent.
    EXPECT_EQ (background.getPixelAt (0, 0).getAlpha(), 0) << "the outermost pixel is left clear";
    EXPECT_EQ (background.getPixelAt (1, 50).getARGB(), 0xff384452u) << "outer outline on (1, 1, 198, 98)";
    EXPECT_EQ (background.getPixelAt (198, 50).getARGB(), 0xff384452u);
    EXPECT_EQ (background.getPixelAt (199, 50).getAlpha(), 0);
    EXPECT_NE (background.getPixelAt (3, 50), background.getPixelAt (10, 50)) << "inner outline on (3, 3, 194, 94)";

    const auto separator = [&] (int width)
    {
        return render (width, 6, [&] (juce::Graphics& g)
        {
            laf.drawPopupMenuItem (g, { 0, 0, width, 6 }, true, true, false, false, false, {}, {}, nullptr, nullptr);
        });
    };
    // At 100 px the line covers columns 8 to 91 on row 3 only. That is consistent with an 8 px
    // inset at each end, which would leave nothing to draw at 16 px.
    EXPECT_EQ (maxAlpha (separator (16)), 0) << "too narrow for a line";
    const auto line = separator (100);
    EXPECT_EQ (line.getPixelAt (8, 3).getARGB(), 0xff2a333du);
    EXPECT_EQ (line.getPixelAt (91, 3).getARGB(), 0xff2a333du);
    EXPECT_EQ (line.getPixelAt (7, 3).getAlpha(), 0);
    EXPECT_EQ (line.getPixelAt (92, 3).getAlpha(), 0);
    EXPECT_EQ (line.getPixelAt (50, 2).getAlpha(), 0);
}

TEST (DialogLookAndFeel, ButtonPlacesFontsAndColours)
{
    using R = juce::Rectangle<int>;
    // For a 400 × 200 window, two 120 px buttons and a 12 px gap take 252 px, so they start at
    // (400 − 252) / 2 = 74 and at 206, with y 144, 20 px above the bottom. A single button is 136
    // wide and sits at x (400 − 136) / 2 = 132.
    EXPECT_EQ (DialogLookAndFeel::buttonBoundsFor (2, 400, 200), (juce::Array<R> { R (74, 144, 120, 36), R (206, 144, 120, 36) }));
    EXPECT_EQ (DialogLookAndFeel::buttonBoundsFor (1, 400, 200), (juce::Array<R> { R (132, 144, 136, 36) }));
    EXPECT_TRUE (DialogLookAndFeel::buttonBoundsFor (0, 400, 200).isEmpty());

    DialogLookAndFeel laf;
    juce::TextButton button;
    struct FontCase { int buttonHeight; float fontHeight; };
    // The font is 16 px for buttons of 18 px and up and 13.5 px at 15 px, consistent with 0.9 of
    // the height capped at 16; every case is bold.
    for (const auto& c : { FontCase { 20, 16.0f }, FontCase { 18, 16.0f }, FontCase { 15, 13.5f }, FontCase { 40, 16.0f } })
    {
        EXPECT_FLOAT_EQ (laf.getTextButtonFont (button, c.buttonHeight).getHeight(), c.fontHeight);
        EXPECT_TRUE (laf.getTextButtonFont (button, c.buttonHeight).isBold());
    }
    EXPECT_FLOAT_EQ (laf.getAlertWindowTitleFont().getHeight(), 20.0f);
    EXPECT_TRUE (laf.getAlertWindowTitleFont().isBold());
    EXPECT_FLOAT_EQ (laf.getAlertWindowMessageFont().getHeight(), 16.0f);
    EXPECT_EQ (laf.findColour (juce::TextEditor::focusedOutlineColourId).getARGB(), 0xff4eff24u);
    EXPECT_EQ (laf.findColour (juce::AlertWindow::textColourId).getARGB(), 0xdcd2e1ebu);

    // A real alert window: the buttons go where the look-and-feel puts them at paint time.
    juce::AlertWindow window ("Title", "Message", juce::MessageBoxIconType::NoIcon);
    window.setLookAndFeel (&laf);
    window.addButton ("One", 1);
    window.addButton ("Two", 0);
    window.setSize (400, 200);
    // Painting the snapshot is what makes the look-and-feel place the buttons, so their bounds are
    // read only afterwards.
    window.createComponentSnapshot (window.getLocalBounds());
    juce::Array<R> placed;
    for (auto* child : window.getChildren())
        if (dynamic_cast<juce::TextButton*> (child) != nullptr)
            placed.add (child->getBounds());
    EXPECT_EQ (placed, DialogLookAndFeel::buttonBoundsFor (2, 400, 200));
    window.setLookAndFeel (nullptr);
}

TEST (IconButtonLook, TextWinsOverIconsAndUsesTheBarColours)
{
    IconButton button ("Preset");
    button.setSize (120, 42);
    button.setIconId (IconButton::undoIcon);
    button.setText ("Presets");

    const auto up = paintButton (button, false, false);
    EXPECT_EQ (up.getPixelAt (6, 21).getARGB(), 0xff181e24u);
    // The edge column is anti-aliased, so only its colour is compared, not its alpha.
    EXPECT_EQ (up.getPixelAt (0, 21).getARGB() & 0x00ffffffu, 0x384452u) << "outline";
    EXPECT_EQ (paintButton (button, true, false).getPixelAt (6, 21).getARGB(), 0xff30363bu);
    EXPECT_EQ (paintButton (button, true, true).getPixelAt (6, 21).getARGB(), 0xff3b4045u);

    bool textDrawn = false;
    // A pixel with red above 0x80 in the middle of row 21 counts as caption text, which shows the
    // text is drawn although an icon is also set.
    for (int x = 20; x < 100; ++x)
        textDrawn = textDrawn || up.getPixelAt (x, 21).getRed() > 0x80;
    EXPECT_TRUE (textDrawn);
}

TEST (IconButtonLook, NarrowButtonSqueezesWhatFitsSqueezedAndOtherwiseKeepsTheModifiedMark)
{
    // Without an arrow the caption's box is wide enough that the framework squeezes a
    // caption a little too wide for it; narrower still, the name gives up its end.
    const juce::String text ("Ab *");
    IconButton button ("Preset");
    button.setText (text);
    int squeezedWidths = 0;

    for (int width = 20; width <= 80; ++width)
    {
        SCOPED_TRACE (width);
        button.setSize (width, 18);
        const auto font = button.getTextFont();
        const auto layout = button.layoutText (font);
        // Widths where even the shortened caption overruns layout.right by more than a pixel are
        // skipped.
        if (static_cast<float> (layout.x) + font.getStringWidthFloat (layout.caption) > static_cast<float> (layout.right) + 1.0f)
            continue; // too narrow for even "... *"

        const auto drawn = paintAndReadText (width, 18, text + ".", [&] (juce::Graphics& g) { button.paintButton (g, false, false); });
        EXPECT_EQ (drawn.text, layout.caption.trim());
        EXPECT_TRUE (drawn.text == text || drawn.text.endsWith ("... *")) << drawn.text;

        // A horizontal scale below 1 means the glyphs were squeezed. That is allowed only for a
        // whole caption, and never below the framework's default minimum.
        if (drawn.narrowestHorizontalScale < 1.0f)
        {
            ++squeezedWidths;
            EXPECT_EQ (drawn.text, text) << "a squeezed caption is whole";
            EXPECT_GE (drawn.narrowestHorizontalScale, juce::Font::getDefaultMinimumHorizontalScaleFactor() - 1.0e-4f);
        }
    }

    EXPECT_GT (squeezedWidths, 0) << "some widths fit the caption only squeezed";
}

TEST (IconButtonLook, RedoMirrorsUndoAndDisabledDims)
{
    juce::Component parent;
    IconButton undo ("Undo"), redo ("Redo");
    for (auto* button : { &undo, &redo })
    {
        parent.addAndMakeVisible (button);
        button->setBounds (0, 0, 42, 42);
        button->setIconSize (28.672f, 28.672f);
    }
    undo.setIconId (IconButton::undoIcon);
    redo.setIconId (IconButton::redoIcon);

    const auto undoImage = paintButton (undo, false, false);
    const auto redoImage = paintButton (redo, false, false);
    int largestDifference = 0;
    for (int y = 0; y < 42; ++y)
        for (int x = 0; x < 42; ++x)
        {
            // Pixel x of undo faces pixel 41 − x of redo, its mirror position in a 42 px wide
            // image; alpha may differ by up to 8 for anti-aliasing.
            const auto a = undoImage.getPixelAt (x, y), b = redoImage.getPixelAt (41 - x, y);
            largestDifference = juce::jmax (largestDifference, std::abs (a.getAlpha() - b.getAlpha()));
        }
    EXPECT_LE (largestDifference, 8) << "redo is undo mirrored left to right";
    // Since the difference is at most 8, the sum exceeds 200 only if undo has a pixel with alpha
    // above 192, so two blank images fail.
    EXPECT_GT (largestDifference + maxAlpha (undoImage), 200) << "and something was drawn";

    EXPECT_EQ (maxAlpha (undoImage), 255);
    undo.setEnabled (false);
    const auto disabledImage = paintButton (undo, true, true);
    EXPECT_LE (maxAlpha (disabledImage), 128) << "the arrow at 0.35 of its alpha, over its dimmed shadow and frame";
    EXPECT_GE (maxAlpha (disabledImage), 85);
}

TEST (IconButtonLook, HoverOverlayOnlyWhenEnabledAndWanted)
{
    juce::Component parent;
    IconButton button ("Settings");
    parent.addAndMakeVisible (button);
    button.setBounds (0, 0, 51, 51);

    // With neither drawable nor built-in icon, only the overlay can draw.
    EXPECT_EQ (maxAlpha (paintButton (button, false, false)), 0);
    // Without an icon only the hover overlay paints, and pressing makes it stronger.
    EXPECT_GT (maxAlpha (paintButton (button, true, false)), 0);
    EXPECT_GT (maxAlpha (paintButton (button, true, true)), maxAlpha (paintButton (button, true, false)));

    // The overlay needs both this flag and an enabled button; clearing either one leaves the image
    // empty.
    button.hoverOverlayEnabled = false;
    EXPECT_EQ (maxAlpha (paintButton (button, true, true)), 0);
    button.hoverOverlayEnabled = true;
    button.setEnabled (false);
    EXPECT_EQ (maxAlpha (paintButton (button, true, true)), 0);

    button.setIconId (IconButton::gearIcon);
    EXPECT_GT (maxAlpha (paintButton (button, false, false)), 0) << "the built-in gear";
}
