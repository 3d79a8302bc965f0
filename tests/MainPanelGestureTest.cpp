/*
 * Checks that each kind of edit on the main panel records exactly one undo step under a name of
 * its own, or no step when nothing changed. Covered edits are knob drags, double-clicks, segment
 * buttons and the power and dither toggles. The tests call mouse handlers or click callbacks
 * directly, then read the processor's undo manager through `recordedSteps` and `lastStepName`.
 * They also check that the open-step flags on the panel and the processor are cleared. Changes
 * made on the processor alone reach the panel only through `timerCallback`, and destroying an
 * editor mid-drag must close both the step and the host's gesture.
 */
#include "editor/VYKAudioProcessorEditor.h"
#include "helpers/EditorTestSupport.h"

#include <gtest/gtest.h>

// Every user edit on the panel is exactly one named undo step of the processor, or none
// when the state did not change.

namespace
{
int recordedSteps (VYKAudioProcessor& processor)
{
    // Each recorded step is one action of one unit.
    return processor.undoManager.getNumberOfUnitsTakenUpByStoredCommands();
}

// The name of the newest step that `undo` would revert.
juce::String lastStepName (VYKAudioProcessor& processor)
{
    return processor.undoManager.getUndoDescription();
}

class MainPanelGesture : public ::testing::Test
{
protected:
    // A real size gives the controls bounds, so the synthetic mouse events land on them.
    MainPanelGesture() { panel.setSize (945, 708); }

    VYKAudioProcessor processor;
    // Built from `processor`, so it must be declared after it; members are destroyed in reverse
    // order, so the panel goes first.
    VYKGUI panel { processor };
};
} // namespace

TEST_F (MainPanelGesture, KnobDragIsOneEditStepNamedAfterTheKnob)
{
    // Same order as `getKnobs()`, so index 6 is Mix.
    const char* names[] { "Bits", "Rate", "Jitter", "Alias", "Drive", "Noise", "Mix", "Output" };
    const auto knobs = panel.getKnobs();

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        auto& knob = *knobs[i];
        const double before = knob.getValue();
        const int stepsBefore = recordedSteps (processor);

        // Mix starts at its maximum, so it is dragged down instead.
        EditorTestSupport::dragKnob (knob, i == 6 ? -40.0f : 40.0f);

        EXPECT_NE (knob.getValue(), before) << names[i];
        EXPECT_EQ (recordedSteps (processor), stepsBefore + 1) << names[i];
        EXPECT_EQ (lastStepName (processor), juce::String ("Edit ") + names[i]);
        // Both the processor's and the panel's open-step flags must be clear once the drag ends.
        EXPECT_FALSE (processor.undoStepOpen) << names[i];
        EXPECT_FALSE (panel.isUndoStepOpen()) << names[i];

        // Undo must restore the knob; redo puts the step back, so the next knob's count starts one
        // higher.
        processor.undo();
        EXPECT_DOUBLE_EQ (knob.getValue(), before) << names[i];
        processor.redo();
    }
}

TEST_F (MainPanelGesture, DoubleClickReturnsRateToItsDefaultAsOneStep)
{
    auto& rate = *panel.getKnobs()[1];
    processor.setParameterValue ("rate", 500.0f);
    ASSERT_DOUBLE_EQ (rate.getValue(), 500.0);

    rate.mouseDoubleClick (EditorTestSupport::mouseEvent (rate, rate.getLocalBounds().getCentre().toFloat(),
                                                          juce::ModifierKeys::leftButtonModifier, 2));

    // The double-click sets the parameter too, not only the knob, in a single step named after the
    // knob.
    EXPECT_DOUBLE_EQ (rate.getValue(), 12000.0);
    EXPECT_FLOAT_EQ (processor.getParameterValue ("rate"), 12000.0f);
    EXPECT_EQ (recordedSteps (processor), 1);
    EXPECT_EQ (lastStepName (processor), "Edit Rate");

    processor.undo();
    EXPECT_FLOAT_EQ (processor.getParameterValue ("rate"), 500.0f);

    // A double-click at the default changes nothing and records nothing.
    processor.redo();
    rate.mouseDoubleClick (EditorTestSupport::mouseEvent (rate, rate.getLocalBounds().getCentre().toFloat(),
                                                          juce::ModifierKeys::leftButtonModifier, 2));
    // Redo brings back the recorded step without adding one, and the second double-click adds
    // none, so the count stays 1.
    EXPECT_EQ (recordedSteps (processor), 1);
}

TEST_F (MainPanelGesture, SegmentClicksSetTheParameterAsOneStep)
{
    // Calls the button's click handler directly, without mouse events.
    panel.getCharacterButton (3).onClick();
    EXPECT_EQ (processor.getCharacterIndex(), 3);
    EXPECT_EQ (recordedSteps (processor), 1);
    EXPECT_EQ (lastStepName (processor), "Change Character");

    for (int i = 0; i < VYKGUI::numCharacterButtons; ++i)
        EXPECT_EQ (panel.getCharacterButton (i).getToggleState(), i == 3) << i;

    // The lit button: the same value again records nothing and changes no toggle.
    panel.getCharacterButton (3).onClick();
    EXPECT_EQ (recordedSteps (processor), 1);
    EXPECT_TRUE (panel.getCharacterButton (3).getToggleState());

    panel.getQuantizeButton (2).onClick();
    EXPECT_FLOAT_EQ (processor.getParameterValue ("quantize"), 2.0f);
    EXPECT_EQ (recordedSteps (processor), 2);
    EXPECT_EQ (lastStepName (processor), "Change Quantize");
    EXPECT_TRUE (panel.getQuantizeButton (2).getToggleState());
    EXPECT_FALSE (panel.getQuantizeButton (0).getToggleState());

    processor.undo();
    // Undo changes only the parameter; the toggles are expected to follow at the next timer tick.
    panel.timerCallback();
    EXPECT_TRUE (panel.getQuantizeButton (0).getToggleState());
    EXPECT_FALSE (panel.getQuantizeButton (2).getToggleState());
}

TEST_F (MainPanelGesture, QuantizeIndexRoundsHalvesAwayAndClamps)
{
    struct Case { float raw; int lit; };
    // Halves round away from zero and the result is clamped to the three buttons. For example, 2.5
    // rounds to 3 and lights button 2, 0.5 lights 1, -0.4 lights 0, 7 lights 2 and -3 lights 0.
    const Case cases[] { { 2.5f, 2 }, { -0.4f, 0 }, { 1.49f, 1 }, { 0.5f, 1 }, { 7.0f, 2 }, { -3.0f, 0 } };

    for (const auto& c : cases)
    {
        processor.quantizeParameter->store (c.raw);
        panel.syncSegmentButtons();

        for (int i = 0; i < VYKGUI::numQuantizeButtons; ++i)
            EXPECT_EQ (panel.getQuantizeButton (i).getToggleState(), i == c.lit) << "raw " << c.raw << " button " << i;
    }
}

TEST_F (MainPanelGesture, PowerAndDitherTogglesAreOneStepEach)
{
    // Both references name the same object, a button that is also a gesture source.
    struct Case { juce::Component& button; VYKGUI::GestureButtonBase& gestures; const char* parameter; const char* step; float after; };
    const Case cases[] {
        { panel.getPowerButton(), panel.getPowerButton(), "power", "Toggle Power", 0.0f },
        { panel.getDitherSwitch(), panel.getDitherSwitch(), "dither", "Toggle Dither", 1.0f },
    };

    int steps = 0;

    for (const auto& c : cases)
    {
        // A press released outside the button: no flip, and the step it opened records nothing.
        c.button.mouseDown (EditorTestSupport::mouseEvent (c.button, { 5.0f, 5.0f }));
        EXPECT_TRUE (panel.isUndoStepOpen());
        const juce::Point<float> outside { -50.0f, -50.0f };
        c.button.mouseDrag (EditorTestSupport::mouseEvent (c.button, outside, juce::ModifierKeys::leftButtonModifier,
                                                           1, true, { 5.0f, 5.0f }));
        c.button.mouseUp (EditorTestSupport::mouseEvent (c.button, outside, juce::ModifierKeys(), 1, true, { 5.0f, 5.0f }));
        EXPECT_FALSE (panel.isUndoStepOpen());
        EXPECT_FALSE (processor.undoStepOpen);
        EXPECT_EQ (recordedSteps (processor), steps) << c.step;

        // A release over the button: the toggle happens inside the open step.
        auto& toggle = dynamic_cast<juce::Button&> (c.button);
        // Drives the gesture callbacks by hand around a synchronous toggle, which is what a
        // release over the button does.
        c.gestures.onGestureStart();
        toggle.setToggleState (! toggle.getToggleState(), juce::sendNotificationSync);
        c.gestures.onGestureEnd();

        // Power ends at 0 and dither at 1, and each flip is one step named after its control.
        EXPECT_FLOAT_EQ (processor.getParameterValue (c.parameter), c.after) << c.step;
        EXPECT_EQ (recordedSteps (processor), ++steps) << c.step;
        EXPECT_EQ (lastStepName (processor), c.step);
    }
}

// A power change from the host, made on the processor with no gesture, reaches the panel at one
// timer tick. Label 4 dims and loses its background, then regains both, and no step is opened or
// recorded.
TEST_F (MainPanelGesture, HostPowerChangeRecoloursWithinOneTickAndOpensNoStep)
{
    const auto& palette = panel.getPalette();
    auto& label = panel.getValueLabel (4);
    ASSERT_EQ (label.findColour (juce::Label::textColourId), palette[11]);

    processor.setParameterValue ("power", 0.0f);
    panel.timerCallback();

    EXPECT_FALSE (panel.getPowerButton().getToggleState());
    EXPECT_EQ (label.findColour (juce::Label::textColourId), palette[9].withAlpha (static_cast<juce::uint8> (128)));
    EXPECT_EQ (label.findColour (juce::Label::backgroundColourId), juce::Colours::transparentBlack);
    EXPECT_EQ (recordedSteps (processor), 0);
    EXPECT_FALSE (processor.undoStepOpen);

    processor.setParameterValue ("power", 1.0f);
    panel.timerCallback();
    EXPECT_EQ (label.findColour (juce::Label::textColourId), palette[11]);
    EXPECT_EQ (label.findColour (juce::Label::backgroundColourId), juce::Colour (0xf0080a0eu));
}

TEST_F (MainPanelGesture, TimerFollowsAutomationOfKnobsAndSegments)
{
    // Values set on the processor reach the panel only at the timer tick: the drive label text,
    // and the character toggles moving from button 0 to 4.
    processor.setParameterValue ("drive", 6.0f);
    processor.setParameterValue ("character", 4.0f);
    panel.timerCallback();

    EXPECT_EQ (panel.getValueLabel (4).getText(), "+6.0 dB");
    EXPECT_TRUE (panel.getCharacterButton (4).getToggleState());
    EXPECT_FALSE (panel.getCharacterButton (0).getToggleState());
    EXPECT_EQ (recordedSteps (processor), 0);
}

namespace
{
/** Counts the host-facing change gestures of one parameter. */
struct GestureCounter : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float) override {}
    // Picks the counter by `starting` and increments it; value changes are ignored.
    void parameterGestureChanged (int, bool starting) override { ++(starting ? begun : ended); }

    int begun = 0;
    int ended = 0;
};
} // namespace

// An editor destroyed in the middle of a knob drag must still record the drag as one "Edit Bits"
// step. It must also close the processor's step, and send the host exactly one gesture end to
// match the one begin.
TEST (MainPanelLifetime, DestroyedMidGestureLeavesNoStepOrGestureOpen)
{
    VYKAudioProcessor processor;
    GestureCounter gestures;
    auto* bitsParameter = processor.parameters.getParameter ("bits");
    bitsParameter->addListener (&gestures);

    {
        VYKAudioProcessorEditor editor (processor);
        auto& bits = *editor.getMainPanel().getKnobs()[0];
        const auto centre = bits.getLocalBounds().getCentre().toFloat();

        // The host closes the window while the knob is held.
        bits.mouseDown (EditorTestSupport::mouseEvent (bits, centre));
        bits.mouseDrag (EditorTestSupport::mouseEvent (bits, centre.translated (0.0f, -30.0f),
                                                       juce::ModifierKeys::leftButtonModifier, 1, true, centre));
        // The step is still open when the editor leaves this scope, so the checks below test what
        // its destruction does.
        ASSERT_TRUE (editor.getMainPanel().isUndoStepOpen());
    }

    EXPECT_FALSE (processor.undoStepOpen);
    EXPECT_EQ (recordedSteps (processor), 1);
    EXPECT_EQ (lastStepName (processor), "Edit Bits");
    EXPECT_EQ (gestures.begun, 1);
    EXPECT_EQ (gestures.ended, 1) << "the host must not be left in the knob's gesture";
    // Detached before `gestures` could count the later edit.
    bitsParameter->removeListener (&gestures);

    // The next edit is recorded under its own name, not the stale one.
    VYKAudioProcessorEditor editor (processor);
    // A new editor's first edit gets its own step and name, so no part of the destroyed drag's
    // step remains.
    editor.getMainPanel().getCharacterButton (2).onClick();
    EXPECT_EQ (recordedSteps (processor), 2);
    EXPECT_EQ (lastStepName (processor), "Change Character");
}
