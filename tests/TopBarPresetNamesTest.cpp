/*
 * Drives the real editor's MenuBar against a real processor whose presets live in a temporary
 * home, then checks the files on disk, the preset button's text layout and the dialogs. Modal
 * alerts appear asynchronously, so helpers pump messages before looking for them and close them
 * with exitModalState. TearDown closes any alert still open, so no modal state reaches the next
 * test.
 */
#include "TopBarTestSupport.h"

#include "editor/VYKAudioProcessorEditor.h"
#include "processor/ParameterIds.h"
#include "processor/VYKAudioProcessor.h"

// Preset names the bar must handle with care: a listed preset whose file name holds
// characters a new file name would drop, and a name too long for the preset button.

namespace
{
class PresetNames : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Each alert still up is closed, then messages are pumped until the modal stack is empty.
        while (auto* alert = topAlertWindow())
            alert->exitModalState (0);
        pumpUntil ([] { return topModalComponent() == nullptr; });
    }

    MenuBar& bar() { return editor->getMenuBar(); }

    /** Dismisses the success message that a save or rename shows. */
    void dismissSuccess()
    {
        // The message is posted rather than shown at once, hence the pump before looking for it.
        pumpMessages (5);
        auto* alert = topAlertWindow();
        ASSERT_NE (alert, nullptr);
        EXPECT_EQ (alert->getName(), "Success");
        alert->exitModalState (0);
        pumpUntil ([] { return topModalComponent() == nullptr; });
    }

    float bitsIn (const juce::File& file)
    {
        // Reads the preset XML as a ValueTree and returns the value of the child whose id is the
        // bits parameter. A missing or unreadable file, or no such child, gives −1.
        const auto tree = juce::ValueTree::fromXml (file.loadFileAsString());
        const auto bits = tree.getChildWithProperty ("id", ParameterIds::bits);
        return bits.isValid() ? static_cast<float> (bits["value"]) : -1.0f;
    }

    // Member order matters: the temporary home exists before the processor looks for presets, and
    // the editor, built last from the processor, is destroyed first.
    ScopedTestHome home;
    const juce::File presetsFolder { home.config.getChildFile ("VordenAudio/VYK/version_1.0.0/Presets") };
    VYKAudioProcessor processor;
    std::unique_ptr<VYKAudioProcessorEditor> editor = std::make_unique<VYKAudioProcessorEditor> (processor);
};
} // namespace

TEST_F (PresetNames, ForeignFileNameIsNotTakenForTheNameItsCharactersReduceTo)
{
    // "Café.xml" came from elsewhere; a preset saved here as "Café" would go to Caf.xml.
    processor.setParameterValue (ParameterIds::bits, 5.0f);
    // The preset is saved normally and its file is then renamed, so the listed name holds a
    // non-ASCII letter that no save here would produce.
    ASSERT_TRUE (processor.saveUserPreset ("Imported"));
    const auto cafe = presetsFolder.getChildFile (juce::CharPointer_UTF8 ("Caf\xc3\xa9.xml"));
    ASSERT_TRUE (presetsFolder.getChildFile ("Imported.xml").moveFileTo (cafe));
    ASSERT_TRUE (processor.getUserPresetNames().contains (juce::CharPointer_UTF8 ("Caf\xc3\xa9")));

    processor.setParameterValue (ParameterIds::bits, 9.0f);
    // savePreset returns true only when it writes at once. The listed name differs from "Caf", so
    // no overwrite question is asked.
    EXPECT_TRUE (bar().savePreset ("Caf")) << "saved at once, without an overwrite question";
    dismissSuccess();
    EXPECT_EQ (bitsIn (presetsFolder.getChildFile ("Caf.xml")), 9.0f);
    EXPECT_EQ (bitsIn (cafe), 5.0f) << "the listed preset's own file is untouched";

    ASSERT_TRUE (presetsFolder.getChildFile ("Caf.xml").deleteFile());
    // The rename goes by the listed name and moves that exact file.
    bar().renamePreset (juce::CharPointer_UTF8 ("Caf\xc3\xa9"), "Caf");
    dismissSuccess();
    EXPECT_FALSE (cafe.exists());
    EXPECT_EQ (bitsIn (presetsFolder.getChildFile ("Caf.xml")), 5.0f) << "the rename moved the preset";
}

TEST_F (PresetNames, LongNameOnThePresetButtonKeepsItsStartAndTheArrowsGap)
{
    auto& button = MenuBarTestAccess::preset (bar());
    const auto font = button.getTextFont();

    processor.setCurrentPreset ("Bass", true, false);
    bar().updatePresetButtonLabel();
    const auto shortName = button.layoutText (font);
    EXPECT_FALSE (shortName.elided);
    // The two trailing blanks are the gap before the arrow.
    EXPECT_EQ (shortName.caption, "Bass  ") << "a name that fits stays whole and centred";

    const juce::String longName ("Evening session lead take 2 final");
    processor.setCurrentPreset (longName, true, false);
    bar().updatePresetButtonLabel();
    const auto layout = button.layoutText (font);

    const auto innerWidth = static_cast<float> (button.getWidth() - 1);
    EXPECT_TRUE (layout.elided);
    // The two 0.5 terms cancel, so the text must start at least a tenth of the inner width in.
    EXPECT_GE (static_cast<float> (layout.x), 0.5f + innerWidth * 0.1f - 0.5f) << "the text starts inside the button's content band";
    EXPECT_TRUE (layout.caption.startsWith ("Evening")) << layout.caption;
    EXPECT_TRUE (layout.caption.endsWith ("...  ")) << "an ellipsis, then the gap before the arrow: " << layout.caption;
    EXPECT_LE (static_cast<float> (layout.x) + font.getStringWidthFloat (layout.caption), static_cast<float> (layout.right) + 0.5f);
    EXPECT_TRUE (layout.hasArrow);
    // The arrow begins at least a pixel past the caption's last glyph.
    EXPECT_GE (layout.arrowLeft, static_cast<float> (layout.x) + font.getStringWidthFloat (layout.caption.trimEnd()) + 1.0f)
        << "the arrow keeps its gap";
    EXPECT_LE (layout.arrowLeft + layout.arrowWidth, static_cast<float> (button.getWidth())) << "the arrow stays inside";

    // On screen: the start of the name is drawn in the button's left part.
    const auto image = bar().createComponentSnapshot (bar().getLocalBounds(), true, 1.0f);
    writeSnapshot (image, "bar-long-preset-name.png");
    const auto area = button.getBounds();
    int textPixels = 0;
    // Counts bright pixels in the button, 2 px inside its edges, from its left up to 12 px past
    // where the caption starts. layout.x is relative to the button, hence adding area.getX().
    for (int y = area.getY() + 2; y < area.getBottom() - 2; ++y)
        for (int x = area.getX() + 2; x < area.getX() + layout.x + 12; ++x)
            textPixels += image.getPixelAt (x, y).getBrightness() > 0.6f ? 1 : 0;
    EXPECT_GT (textPixels, 5) << "the first letter is drawn where the caption starts";
}

TEST_F (PresetNames, NameDialogsFocusTheirFieldAndReturnConfirmsTheTypedName)
{
    ASSERT_TRUE (processor.saveUserPreset ("Bass"));
    // With a factory state current, the Save dialog proposes a new name rather than the current
    // one.
    processor.setCurrentPreset ("Presets", false, false); // a factory state: Save proposes a new name

    struct Case
    {
        const char* title;
        std::function<void()> open;
        const char* proposed;
        const char* typed;
        const char* expectedFile;
    };

    const Case cases[] {
        { "Save Preset", [this] { bar().showSavePresetDialog(); }, "MyPreset", "Keys", "Keys.xml" },
        { "Rename Preset", [this] { bar().showRenamePresetDialog ("Bass"); }, "Bass", "Lead", "Lead.xml" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        c.open();
        pumpMessages (5);
        auto* dialog = topAlertWindow();
        ASSERT_NE (dialog, nullptr);
        ASSERT_EQ (dialog->getName(), c.title);
        auto* field = dialog->getTextEditor ("presetName");
        ASSERT_NE (field, nullptr);

        // Whenever the window gets the system's focus, the framework hands it to the
        // traverser's default component.
        const auto traverser = dialog->createKeyboardFocusTraverser();
        EXPECT_EQ (traverser->getDefaultComponent (dialog), field) << "the name field comes first, not the first button";
        EXPECT_EQ (field->getText(), juce::String (c.proposed));
        EXPECT_EQ (field->getHighlightedText(), juce::String (c.proposed)) << "typing replaces the proposed name";

        for (const auto character : juce::String (c.typed))
            field->keyPressed (juce::KeyPress (static_cast<int> (character), juce::ModifierKeys(), character));
        EXPECT_EQ (field->getText(), juce::String (c.typed));

        // The field does not consume Return. The dialog itself does, and it confirms with the
        // typed name; a Success message follows.
        EXPECT_FALSE (field->keyPressed (juce::KeyPress (juce::KeyPress::returnKey))) << "the field lets Return through";
        EXPECT_TRUE (static_cast<juce::Component*> (dialog)->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
        dismissSuccess();
        EXPECT_TRUE (presetsFolder.getChildFile (c.expectedFile).existsAsFile());
    }

    // The rename moved Bass.xml to Lead.xml, and the proposed MyPreset was never saved because
    // Keys replaced it.
    EXPECT_FALSE (presetsFolder.getChildFile ("Bass.xml").exists()) << "renamed away";
    EXPECT_FALSE (presetsFolder.getChildFile ("MyPreset.xml").exists());
}
