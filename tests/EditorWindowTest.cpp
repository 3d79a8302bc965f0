/*
 * Drives a real editor on a processor and checks three things: the size it opens at, the layout of
 * its menu bar and main panel, and when it writes the window size back into the processor's saved
 * width, height and set flag. Opening sizes, user resizes and preset choices are each checked
 * against those stored values. Repeated opening and closing on one processor is also covered, and
 * a snapshot image is checked at a few pixels. Every expected size assumes the 1920 x 1040 virtual
 * screen that the first test asserts.
 */
#include "editor/VYKAudioProcessorEditor.h"
#include "helpers/EditorTestSupport.h"

#include <gtest/gtest.h>

// The window under a virtual 1920 x 1040 screen: with no window manager its user area
// is the whole screen, so the 100 % size is 945 x 770.

namespace
{
// A plain copy of the processor's three saved-size atomics, taken at one moment, so a test can
// compare them as values.
struct SavedSize
{
    float width, height;
    bool set;
};

// Loads each atomic once. The three loads are separate, so they are only consistent while no other
// thread writes the size.
SavedSize savedSizeOf (const VYKAudioProcessor& processor)
{
    return { processor.savedWindowWidth.load(), processor.savedWindowHeight.load(), processor.savedWindowSizeSet.load() };
}
} // namespace

TEST (EditorWindow, FreshProcessorOpensAtTheHundredPercentSizeAndStoresIt)
{
    VYKAudioProcessor processor;
    // A new processor has nothing stored, so the editor must pick the 100 % preset size itself.
    ASSERT_FALSE (processor.savedWindowSizeSet.load());

    std::unique_ptr<juce::AudioProcessorEditor> created (processor.createEditor());
    auto* editor = dynamic_cast<VYKAudioProcessorEditor*> (created.get());
    ASSERT_NE (editor, nullptr);
    ASSERT_EQ (editor->getDisplayUserArea(), juce::Rectangle<int> (0, 0, 1920, 1040))
        << "GUI tests must run on a 1920 x 1040 virtual screen";

    EXPECT_EQ (editor->getWidth(), 945);
    EXPECT_EQ (editor->getHeight(), 770);
    // The bar takes 8 % of the height: 770 x 0.08 = 61.6, rounded to 62. The panel gets the
    // remaining 708.
    EXPECT_EQ (editor->getMenuBar().getBounds(), juce::Rectangle<int> (0, 0, 945, 62));
    EXPECT_EQ (editor->getMainPanel().getBounds(), juce::Rectangle<int> (0, 62, 945, 708));
    EXPECT_TRUE (editor->isResizable());

    const auto saved = savedSizeOf (processor);
    EXPECT_FLOAT_EQ (saved.width, 945.0f);
    EXPECT_FLOAT_EQ (saved.height, 770.0f);
    EXPECT_TRUE (saved.set);

    // The constrainer's limits match the full-HD values from computeLimits, and its aspect ratio
    // is the product's 1.226667.
    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), 500);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1600);
    EXPECT_EQ (constrainer->getMinimumHeight(), 408);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1304);
    EXPECT_NEAR (constrainer->getFixedAspectRatio(), 1.226667, 1e-6);
}

TEST (EditorWindow, SavedSizeIsClampedPerAxisAndLeftAsStored)
{
    VYKAudioProcessor processor;
    processor.savedWindowWidth = 2000.0f;
    processor.savedWindowHeight = 1000.0f;
    processor.savedWindowSizeSet = true;

    VYKAudioProcessorEditor editor (processor);

    // Each axis is clamped on its own: 2000 drops to the 1600 maximum, while 1000 lies within 408
    // to 1304 and stays. The result is not forced to the aspect ratio.
    EXPECT_EQ (editor.getWidth(), 1600);
    EXPECT_EQ (editor.getHeight(), 1000);

    // The resizes inside the sizing store nothing, even above the minimum size.
    const auto saved = savedSizeOf (processor);
    EXPECT_FLOAT_EQ (saved.width, 2000.0f);
    EXPECT_FLOAT_EQ (saved.height, 1000.0f);
    EXPECT_TRUE (saved.set);
}

TEST (EditorWindow, UserResizesAreStoredFromTheMinimumSizeUp)
{
    VYKAudioProcessor processor;
    VYKAudioProcessorEditor editor (processor);

    struct ResizeCase { int width, height; bool stored; };
    const ResizeCase cases[] {
        { 499, 600, false }, // one pixel too narrow
        { 600, 407, false }, // one pixel too short
        { 500, 408, true },  // the smallest size worth reopening at
        { 1100, 897, true },
    };

    for (const auto& resize : cases)
    {
        // Resets the stored size to a marker before each resize, so the checks below can tell
        // whether setSize wrote anything.
        processor.savedWindowWidth = 1.0f;
        processor.savedWindowHeight = 1.0f;
        processor.savedWindowSizeSet = false;

        editor.setSize (resize.width, resize.height);

        const auto saved = savedSizeOf (processor);
        EXPECT_EQ (saved.set, resize.stored) << resize.width << " x " << resize.height;
        EXPECT_FLOAT_EQ (saved.width, resize.stored ? static_cast<float> (resize.width) : 1.0f);
        EXPECT_FLOAT_EQ (saved.height, resize.stored ? static_cast<float> (resize.height) : 1.0f);

        // The same 8 % bar rule as at opening. For example, 897 x 0.08 = 71.76, which rounds to
        // 72, leaving 825 for the panel.
        const int barHeight = juce::roundToInt (static_cast<float> (resize.height) * 0.08f);
        EXPECT_EQ (editor.getMainPanel().getBounds(),
                   juce::Rectangle<int> (0, barHeight, resize.width, resize.height - barHeight));
    }
}

TEST (EditorWindow, ChoosingADisplaySizeDiscardsADraggedSize)
{
    VYKAudioProcessor processor;
    VYKAudioProcessorEditor editor (processor);

    // A dragged size at or above the minimum is stored, as the previous test requires.
    editor.setSize (1100, 897);
    ASSERT_FLOAT_EQ (processor.savedWindowWidth.load(), 1100.0f);

    // The size that is already current, chosen again.
    editor.applyGuiScalePreset (MenuBar::scale100);
    EXPECT_EQ (editor.getBounds().withZeroOrigin(), juce::Rectangle<int> (945, 770));
    // Choosing a preset stores that preset's size and replaces the dragged 1100 x 897.
    EXPECT_FLOAT_EQ (processor.savedWindowWidth.load(), 945.0f);
    EXPECT_FLOAT_EQ (processor.savedWindowHeight.load(), 770.0f);
    EXPECT_TRUE (processor.savedWindowSizeSet.load());

    struct PresetCase { MenuBar::GuiScalePreset preset; int width, height; };
    const PresetCase presets[] { { MenuBar::scale50, 500, 408 }, { MenuBar::scale75, 709, 578 },
                                 { MenuBar::scale125, 1181, 963 }, { MenuBar::scale150, 1276, 1040 } };

    for (const auto& choice : presets)
    {
        editor.applyGuiScalePreset (choice.preset);
        // The editor reports the preset it was last given, and the stored size follows each
        // choice.
        EXPECT_EQ (editor.getGuiScalePreset(), choice.preset);
        EXPECT_EQ (editor.getWidth(), choice.width);
        EXPECT_EQ (editor.getHeight(), choice.height);
        EXPECT_FLOAT_EQ (processor.savedWindowWidth.load(), static_cast<float> (choice.width));
        EXPECT_FLOAT_EQ (processor.savedWindowHeight.load(), static_cast<float> (choice.height));
    }

    // A later editor of the same processor reopens at the stored size.
    VYKAudioProcessorEditor reopened (processor);
    // The new editor opens at the size stored by the last choice, the 150 % size.
    EXPECT_EQ (reopened.getWidth(), 1276);
    EXPECT_EQ (reopened.getHeight(), 1040);
}

TEST (EditorWindow, OpensAndClosesManyTimesOnOneProcessor)
{
    VYKAudioProcessor processor;

    for (int i = 0; i < 25; ++i)
    {
        // createEditorIfNeeded registers the editor as active, and destroying it clears the active
        // editor again. The cycle repeats 25 times to catch anything left behind between cycles.
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (processor.getActiveEditor(), editor.get());
        editor.reset();
        EXPECT_EQ (processor.getActiveEditor(), nullptr);
    }

    // After all the closes, no undo step may be left open on the processor.
    EXPECT_FALSE (processor.undoStepOpen);
}

TEST (EditorWindow, SnapshotAtTheHundredPercentSize)
{
    VYKAudioProcessor processor;
    VYKAudioProcessorEditor editor (processor);

    // The size is checked where the editor opens; here what the snapshot shows: the bar's
    // fill above the panel's blue plate.
    const auto image = EditorTestSupport::writeSnapshot (editor, "editor-100");
    // The corner pixel at (2, 2) lies inside the menu bar, and its exact colour is the bar's fill.
    EXPECT_EQ (image.getPixelAt (2, 2).getARGB(), 0xff0a0b0cu) << "the top bar's fill";
    // Samples a point 240 pixels down into the main panel. The plate only has to be clearly blue,
    // not one exact colour.
    const auto plate = image.getPixelAt (36, editor.getMainPanel().getY() + 240);
    EXPECT_TRUE (plate.getBlue() > 120 && plate.getBlue() > plate.getRed() + 60) << "the blue plate: " << plate.toDisplayString (false);
}
