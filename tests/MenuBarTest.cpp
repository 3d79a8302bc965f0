/*
 * Tests the top-bar menu component. It checks the bounds of the five child buttons and the menu
 * font sizes for three bar sizes, the child order, and the preset label text. It also checks
 * undo/redo enabling by polling a fake processor, when the settings button shows, and the settings
 * icon's SVG text and rendering, and it writes a snapshot at the default size. Each test builds
 * its own MenuBar and reaches its private children through MenuBarTestAccess. Tests that need a
 * processor attach a FakePresettableProcessor with setPresettableProcessor. The bar reads that
 * processor at once, then again on each timer tick.
 */
#include "TopBarTestSupport.h"

namespace
{
// One expected layout: the size passed to setSize and, for that size, each button's bounds, the
// icon sizes, and the menu look-and-feel's font and item heights.
struct LayoutCase
{
    int width, height;
    // Each rectangle is x, y, width, height in the bar's coordinates. The rectangles are compared
    // with EXPECT_EQ, so every one must match to the pixel.
    juce::Rectangle<int> undo, redo, preset, save, settings;
    // Icon and font sizes are floats, compared within 1e-3 instead of exactly.
    float arrowIconSize, settingsIconSize;
    float menuFont, headerFont;
    int itemHeight;
};

// Figures worked out by hand from the layout rules for the default editor's bar
// (981 x 64), a wide one (1136 x 64) and the narrowest editor (500 x 33).
const LayoutCase layoutCases[] {
    { 981, 64, { 17, 11, 42, 42 }, { 58, 11, 42, 42 }, { 303, 8, 235, 42 }, { 547, 8, 115, 42 }, { 883, 6, 51, 51 },
      28.672f, 25.6f, 17.92f, 20.48f, 21 },
    { 1136, 64, { 19, 11, 42, 42 }, { 58, 11, 42, 42 }, { 350, 8, 273, 42 }, { 634, 8, 115, 42 }, { 1022, 6, 51, 51 },
      28.672f, 25.6f, 17.92f, 20.48f, 21 },
    { 500, 33, { 11, 8, 18, 18 }, { 27, 8, 18, 18 }, { 154, 6, 120, 18 }, { 279, 6, 59, 18 }, { 450, 3, 26, 26 },
      14.784f, 13.2f, 9.24f, 10.56f, 11 },
};
} // namespace

TEST (MenuBarLayout, PlacesButtonsAndSizesMenusFromTheBarSize)
{
    // Each case gets a fresh bar with the settings button forced visible, so its bounds are laid
    // out too. SCOPED_TRACE names the size in any failure.
    for (const auto& c : layoutCases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        MenuBar bar;
        bar.setShowSettingsButton (true);
        // setSize alone triggers the layout, so bounds and fonts are read straight after it, with
        // no message loop.
        bar.setSize (c.width, c.height);

        EXPECT_EQ (MenuBarTestAccess::undo (bar).getBounds(), c.undo);
        EXPECT_EQ (MenuBarTestAccess::redo (bar).getBounds(), c.redo);
        EXPECT_EQ (MenuBarTestAccess::preset (bar).getBounds(), c.preset);
        EXPECT_EQ (MenuBarTestAccess::save (bar).getBounds(), c.save);
        EXPECT_EQ (MenuBarTestAccess::settings (bar).getBounds(), c.settings);

        // Undo is checked by icon width and redo by icon height, both against the same arrow size.
        EXPECT_NEAR (MenuBarTestAccess::undo (bar).getIconWidth(), c.arrowIconSize, 1.0e-3f);
        EXPECT_NEAR (MenuBarTestAccess::redo (bar).getIconHeight(), c.arrowIconSize, 1.0e-3f);
        EXPECT_NEAR (MenuBarTestAccess::settings (bar).getIconWidth(), c.settingsIconSize, 1.0e-3f);

        // The menu fonts come from a look-and-feel the bar owns, and they follow the bar's height:
        // at height 64 the menu font is 17.92, at 33 it is 9.24.
        auto& laf = MenuBarTestAccess::menuLookAndFeel (bar);
        EXPECT_NEAR (laf.getMenuFontHeight(), c.menuFont, 1.0e-3f);
        EXPECT_NEAR (laf.getMenuHeaderFontHeight(), c.headerFont, 1.0e-3f);
        EXPECT_EQ (laf.getMenuItemHeight(), c.itemHeight);
    }
}

// getChildren returns children in the order they were added. A new bar that was never asked for
// settings keeps that button hidden.
TEST (MenuBarLayout, ChildrenStackUndoRedoPresetSaveSettings)
{
    MenuBar bar;
    juce::StringArray names;
    for (auto* child : bar.getChildren())
        names.add (child->getName());

    EXPECT_EQ (names.joinIntoString (","), "Undo,Redo,Preset,Save,Settings");
    EXPECT_FALSE (MenuBarTestAccess::settings (bar).isVisible());
}

TEST (MenuBarLabel, ShowsTheTrimmedDisplayNameWithTheArrow)
{
    // The suffix every label ends with: two spaces, then the arrow character.
    const juce::String arrow = juce::String ("  ") + juce::String::charToString (0x25be);
    // Empty names, blank names and the exact name "Preset" fall back to "Presets". Other names are
    // trimmed of outer blanks and otherwise kept as given.
    struct Case { const char* displayName; juce::String expected; };
    const Case cases[] {
        { "", "Presets" + arrow },
        { "Preset", "Presets" + arrow },
        { "preset", "preset" + arrow },           // the fallback test is case-sensitive
        { "Warm Tape *", "Warm Tape *" + arrow }, // a modified preset keeps its mark
        { "  Bass  ", "Bass" + arrow },
        { "   ", "Presets" + arrow },
    };

    FakePresettableProcessor processor;
    MenuBar bar;
    // With no processor attached, the label already shows the fallback.
    EXPECT_EQ (MenuBarTestAccess::preset (bar).getText(), "Presets" + arrow);

    for (const auto& c : cases)
    {
        // The fake reports currentName, and attaching it again makes the bar read the new name.
        processor.currentName = juce::String::fromUTF8 (c.displayName);
        bar.setPresettableProcessor (&processor); // refreshes at once, not at the next tick
        EXPECT_EQ (MenuBarTestAccess::preset (bar).getText(), c.expected) << c.displayName;
    }
}

TEST (MenuBarUndoRedo, DisabledAndHarmlessWithoutAProcessor)
{
    MenuBar bar;
    bar.setSize (981, 64);
    auto& undo = MenuBarTestAccess::undo (bar);
    auto& redo = MenuBarTestAccess::redo (bar);

    // From the start, not only once the timer has ticked: buttons shown enabled until
    // then would flicker as the editor opens.
    for (const auto* when : { "before the first tick", "after a tick" })
    {
        // The loop checks, ticks, then checks again, so the states both before and after the first
        // tick are covered.
        EXPECT_TRUE (undo.isVisible()) << when;
        EXPECT_FALSE (undo.isEnabled()) << when;
        EXPECT_FALSE (redo.isEnabled()) << when;
        MenuBarTestAccess::tick (bar);
    }

    // A click handler called directly, as a disabled button would never do, is still safe.
    undo.onClick();
    redo.onClick();
    undo.triggerClick();
    runPostedMessages();
}

TEST (MenuBarUndoRedo, FollowTheProcessorWithinOneTick)
{
    FakePresettableProcessor processor;
    // This is set before attaching, so the attach alone enables undo without waiting for a tick.
    processor.undoAvailable = true;
    MenuBar bar;
    bar.setPresettableProcessor (&processor);

    auto& undo = MenuBarTestAccess::undo (bar);
    auto& redo = MenuBarTestAccess::redo (bar);
    EXPECT_TRUE (undo.isEnabled());
    EXPECT_FALSE (redo.isEnabled());

    // These changes happen behind the bar's back, so only its polling can pick them up.
    processor.undoAvailable = false;
    processor.redoAvailable = true;
    processor.currentName = "Dust";
    processor.currentModified = true;
    EXPECT_TRUE (undo.isEnabled()) << "the bar polls; nothing changes before its tick";

    // The poll period is 125 ms. The test fails if pumpUntil reports that the new enabled states
    // never arrived.
    EXPECT_EQ (MenuBarTestAccess::timerInterval (bar), 125) << "one tick";
    ASSERT_TRUE (pumpUntil ([&] { return redo.isEnabled() && ! undo.isEnabled(); }));
    // The same tick refreshes the label, which now shows the modified mark after the name.
    EXPECT_TRUE (MenuBarTestAccess::preset (bar).getText().startsWith ("Dust *"));

    // Undo is now disabled, so it is re-enabled by hand. Each handler then reaches the processor,
    // and the fake records the calls in order.
    undo.setEnabled (true);
    undo.onClick();
    redo.onClick();
    EXPECT_EQ (processor.calls.joinIntoString (","), "undo,redo");
}

TEST (MenuBarSettingsButton, ShownWhenWantedOrWhenThereIsASizeCallback)
{
    MenuBar bar;
    auto& settings = MenuBarTestAccess::settings (bar);
    EXPECT_FALSE (settings.isVisible());

    // Installing a GUI scale callback shows the button. Clearing the callback hides it again while
    // the flag is still false.
    bar.setOnGuiScaleChange ([] (MenuBar::GuiScalePreset) {});
    EXPECT_TRUE (settings.isVisible());
    bar.setOnGuiScaleChange (nullptr);
    EXPECT_FALSE (settings.isVisible());

    bar.setShowSettingsButton (true);
    EXPECT_TRUE (settings.isVisible());
}

TEST (MenuBarSettingsIcon, TextParsesAndFillsFromTheSvgElement)
{
    const auto text = MenuBar::getSettingsIconText();
    // The returned text is parsed as XML, and a leading line break must not stop it from parsing.
    EXPECT_TRUE (text.startsWith ("\n")) << "a line break comes before the svg element";

    const auto svg = juce::XmlDocument (text).getDocumentElement();
    ASSERT_NE (svg, nullptr);
    EXPECT_TRUE (svg->hasTagName ("svg"));
    EXPECT_EQ (svg->getStringAttribute ("viewBox"), "0 0 24 24");
    // The colour is upper-cased before comparing, so either letter case of the hex digits passes.
    EXPECT_EQ (svg->getStringAttribute ("fill").toUpperCase(), "#D1D1D1");
    EXPECT_EQ (svg->getNumChildElements(), 1);
    EXPECT_FALSE (svg->getChildElement (0)->hasAttribute ("fill")) << "the path takes the fill of the svg element";

    MenuBar bar;
    // The bar gives its settings button a drawable icon built from this text, so getIconId stays
    // at noIcon.
    EXPECT_NE (MenuBarTestAccess::settings (bar).getIcon(), nullptr);
    EXPECT_EQ (MenuBarTestAccess::settings (bar).getIconId(), IconButton::noIcon);

    // Rendered into its own view box: the teeth reach about 9.8 from the centre, the hole
    // of radius 3.6 is empty, and the gear is drawn in its fill colour.
    auto drawable = juce::Drawable::createFromSVG (*svg);
    ASSERT_NE (drawable, nullptr);
    juce::Image image (juce::Image::ARGB, 240, 240, true);
    {
        juce::Graphics g (image);
        drawable->draw (g, 1.0f, juce::AffineTransform::scale (10.0f)); // view box units to pixels
    }
    // Samples the 240 x 240 image in view-box units around the view-box centre, pixel 120. For
    // example, at (9.3, 60) it reads near pixel (166.5, 200.5), which is 120 + 93 cos 60° and 120
    // + 93 sin 60°.
    const auto at = [&] (double radius, double degrees)
    {
        const auto a = juce::degreesToRadians (degrees);
        return image.getPixelAt (juce::roundToInt (120.0 + 10.0 * radius * std::cos (a)),
                                 juce::roundToInt (120.0 + 10.0 * radius * std::sin (a)));
    };

    EXPECT_EQ (at (0.0, 0.0).getAlpha(), 0) << "hole";
    EXPECT_EQ (at (2.5, 45.0).getAlpha(), 0) << "hole";
    // Six teeth are checked, every 60 degrees from 0, with a gap checked halfway between each
    // pair, all at radius 9.3.
    for (int tooth = 0; tooth < 6; ++tooth)
    {
        EXPECT_EQ (at (9.3, 60.0 * tooth).getARGB(), 0xffd1d1d1u) << "tooth " << tooth;
        EXPECT_EQ (at (9.3, 60.0 * tooth + 30.0).getAlpha(), 0) << "gap after tooth " << tooth;
    }
    // Radius 10.6 lies past the tooth tips and must be empty. Radius 5.5 at 30 degrees lies in the
    // solid ring between the hole and the gaps.
    EXPECT_EQ (at (10.6, 0.0).getAlpha(), 0);
    EXPECT_EQ (at (5.5, 30.0).getARGB(), 0xffd1d1d1u);
}

TEST (MenuBarSnapshot, BarAtTheDefaultSize)
{
    FakePresettableProcessor processor;
    processor.currentName = "Warm Tape";
    processor.currentModified = true;
    processor.undoAvailable = true;

    MenuBar bar;
    bar.setPresettableProcessor (&processor);
    bar.setShowSettingsButton (true);
    bar.setSize (981, 64);

    // The snapshot is written out for inspection, and two pixels are probed. One is a corner of
    // the bar; the other lies inside the preset button, which starts at (303, 8) at this size, as
    // in the first layout case.
    const auto image = bar.createComponentSnapshot (bar.getLocalBounds());
    writeSnapshot (image, "menu-bar-981x64.png");

    EXPECT_EQ (image.getPixelAt (2, 2).getARGB(), 0xff0a0b0cu) << "the bar's fill";
    EXPECT_EQ (image.getPixelAt (315, 29).getARGB(), 0xff181e24u) << "the preset button's face";
}
