/*
 * Builds a VYKGUI panel on its own processor and reaches each knob and its value label through one
 * Knob index, which also picks the parameter id from parameterIds. The tests format knob values
 * into label text, push typed strings through applyTypedValue, and check the knob, the parameter,
 * the label text and the undo record together. They also open and close the label editor by hand
 * to see commits, discards, and the timer leaving an edited label alone. Undo steps are counted
 * from the undo manager's stored units, and each test gets a fresh fixture.
 */
#include "editor/VYKGUI.h"

#include <gtest/gtest.h>

#include <cmath>

// Value labels: the text of each knob's value, typed values with their undo step, and
// labels that follow their knob again once an edit closes.

namespace
{
// The same value indexes getKnobs(), getValueLabel() and parameterIds, so this order and the order
// of parameterIds must stay the same.
enum Knob { bits, rate, jitter, alias, drive, noise, mix, output };

const char* const parameterIds[] { "bits", "rate", "jitter", "alias", "drive", "noise", "mix", "output" };

// Tests read this before and after an action, so a difference of exactly one means a single
// undoable step was added.
int recordedSteps (VYKAudioProcessor& processor)
{
    return processor.undoManager.getNumberOfUnitsTakenUpByStoredCommands();
}

class ValueLabels : public ::testing::Test
{
protected:
    ValueLabels() { panel.setSize (945, 708); }

    juce::Slider& knob (Knob k) { return *panel.getKnobs()[static_cast<size_t> (k)]; }
    VYKGUI::EditableValueLabel& label (Knob k) { return panel.getValueLabel (k); }

    VYKAudioProcessor processor;
    VYKGUI panel { processor };
};
} // namespace

TEST_F (ValueLabels, FormatEveryUnit)
{
    struct Case { Knob knob; double value; const char* text; };
    const Case cases[] {
        { bits, 12.0, "12 bit" },
        { bits, 1.0, "1 bit" },
        { rate, 12000.0, "12.0 kHz" },   // one decimal from 10 kHz up
        { rate, 8000.0, "8.00 kHz" },    // two decimals below
        { rate, 9999.0, "10.00 kHz" },   // 9.999 rounds up but keeps two decimals
        { rate, 999.0, "999 Hz" },
        { rate, 96000.0, "96.0 kHz" },
        { noise, -96.0, "OFF" },
        { noise, -95.96, "OFF" },        // at or below -95.95
        { noise, -95.94, "-95.9 dB" },
        { noise, -24.0, "-24.0 dB" },
        { drive, 0.0, "+0.0 dB" },
        { drive, 24.0, "+24.0 dB" },
        { output, -24.0, "-24.0 dB" },
        { output, -0.04, "-0.0 dB" },    // a negative value keeps its sign
        { output, 12.0, "+12.0 dB" },
        { jitter, 33.33, "33 %" },
        { alias, 55.0, "55 %" },
        { mix, 98.5, "98 %" },           // juce::roundToInt takes ties to even
    };

    for (const auto& c : cases)
    {
        // dontSendNotification sets only the slider, so formatValue is checked on the knob's own
        // value without any listener reacting.
        knob (c.knob).setValue (c.value, juce::dontSendNotification);
        EXPECT_EQ (panel.formatValue (knob (c.knob)), c.text) << parameterIds[c.knob] << " " << c.value;
    }
}

TEST_F (ValueLabels, TypedTextIsReadClampedAndSetAsOneStep)
{
    struct Case
    {
        Knob knob;
        float start;
        const char* typed;
        double expectedValue;
        const char* expectedText;
    };

    const Case cases[] {
        { rate, 1000.0f, "12 kHz", 12000.0, "12.0 kHz" },
        { rate, 12000.0f, "96 KHZ", 96000.0, "96.0 kHz" },
        { rate, 12000.0f, "1.5 kHz", 1500.0, "1.50 kHz" },
        { rate, 12000.0f, "1500", 1500.0, "1.50 kHz" },
        { rate, 12000.0f, "8k", 250.0, "250 Hz" },          // "k" alone is no unit: 8 Hz, clamped
        { rate, 12000.0f, "200", 250.0, "250 Hz" },
        { noise, -40.0f, "off", -96.0, "OFF" },
        { noise, -40.0f, "OFF", -96.0, "OFF" },
        { noise, -40.0f, "-95.96", -95.96, "OFF" },
        { drive, 6.0f, "-6dB", 0.0, "+0.0 dB" },            // clamped to the minimum
        { drive, 6.0f, "off", 0.0, "+0.0 dB" },             // only Noise knows "off"
        { drive, 6.0f, "", 0.0, "+0.0 dB" },
        { drive, 6.0f, "abc", 0.0, "+0.0 dB" },
        { drive, 6.0f, "inf", 24.0, "+24.0 dB" },           // infinities clamp to the range ends
        { drive, 6.0f, "-1e999", 0.0, "+0.0 dB" },
        { bits, 8.0f, "12.7", 13.0, "13 bit" },             // the knob's interval of 1
        { bits, 8.0f, "16 BIT", 16.0, "16 bit" },
        { alias, 55.0f, "20 %", 20.0, "20 %" },
        { output, 0.0f, " -3.5 db ", -3.5, "-3.5 dB" },
    };

    for (const auto& c : cases)
    {
        // Each case starts from the processor's side, and the next check proves the knob follows
        // the parameter. The step count is read only after that, so the setup's own change never
        // counts as the typed edit.
        processor.setParameterValue (parameterIds[c.knob], c.start);
        auto& k = knob (c.knob);
        ASSERT_NEAR (k.getValue(), c.start, 1e-3) << c.typed;
        const int stepsBefore = recordedSteps (processor);

        // The text is parsed, clamped to the knob's range and snapped to its interval. For
        // example, "8k" reads as 8 Hz and clamps up to the 250 Hz minimum, and "12.7" on bits
        // snaps to 13.
        panel.applyTypedValue (k, label (c.knob), c.typed);

        EXPECT_NEAR (k.getValue(), c.expectedValue, 1e-6) << parameterIds[c.knob] << " '" << c.typed << "'";
        EXPECT_NEAR (processor.getParameterValue (parameterIds[c.knob]), c.expectedValue, 1e-3) << c.typed;
        EXPECT_EQ (label (c.knob).getText(), c.expectedText) << c.typed;
        // Exactly one step is added even when the typed text is empty or unreadable and the value
        // falls to the range minimum, as in the drive cases that land on 0 dB.
        EXPECT_EQ (recordedSteps (processor), stepsBefore + 1) << c.typed;
        EXPECT_EQ (processor.undoManager.getUndoDescription(), juce::String ("Edit ") + k.getName()) << c.typed;
    }
}

TEST_F (ValueLabels, TypedTextThatIsNotANumberChangesNothing)
{
    processor.setParameterValue ("drive", 6.0f);

    for (const auto* typed : { "nan", "NaN dB", "-nan" })
    {
        // The label is set to placeholder text first, so the final check proves the rejected input
        // still rewrote the label from the knob's unchanged value.
        label (drive).setText ("typed", juce::dontSendNotification);
        panel.applyTypedValue (knob (drive), label (drive), typed);

        EXPECT_DOUBLE_EQ (knob (drive).getValue(), 6.0) << typed;
        EXPECT_FALSE (std::isnan (processor.getParameterValue ("drive"))) << typed;
        EXPECT_FLOAT_EQ (processor.getParameterValue ("drive"), 6.0f) << typed;
        EXPECT_EQ (label (drive).getText(), "+6.0 dB") << typed;
    }

    // Three NaN spellings ran and none of them left an undo step behind.
    EXPECT_EQ (recordedSteps (processor), 0);
}

TEST_F (ValueLabels, TypingTheCurrentValueRecordsNothingAndAnotherValueIsUndoable)
{
    label (alias).setText ("55", juce::dontSendNotification);
    // Alias already stands at 55, so applying it records nothing, but the label is still rewritten
    // in its formatted form, "55 %".
    panel.applyTypedValue (knob (alias), label (alias), "55");
    EXPECT_EQ (recordedSteps (processor), 0);
    EXPECT_EQ (label (alias).getText(), "55 %");

    panel.applyTypedValue (knob (alias), label (alias), "20");
    EXPECT_EQ (recordedSteps (processor), 1);
    EXPECT_EQ (processor.undoManager.getUndoDescription(), "Edit Alias");

    processor.undo();
    // The timer is called by hand, because undo changes only the processor and the timer is what
    // carries the value back to the knob and its label.
    panel.timerCallback();
    EXPECT_DOUBLE_EQ (knob (alias).getValue(), 55.0);
    EXPECT_EQ (label (alias).getText(), "55 %");
}

TEST_F (ValueLabels, CommitThroughTheLabelEditorAppliesTheTypedText)
{
    // showEditor opens the editor without a mouse event, and hideEditor (false) then commits its
    // text like Return does.
    label (mix).showEditor();
    auto* editor = label (mix).getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->findColour (juce::TextEditor::backgroundColourId), juce::Colour (0xff080a0eu));
    EXPECT_EQ (editor->findColour (juce::TextEditor::outlineColourId), panel.getPalette()[10]);

    editor->setText ("40");
    label (mix).hideEditor (false);

    EXPECT_DOUBLE_EQ (knob (mix).getValue(), 40.0);
    EXPECT_EQ (label (mix).getText(), "40 %");
    EXPECT_EQ (recordedSteps (processor), 1);
}

TEST_F (ValueLabels, LabelFollowsItsKnobOnceItsEditorCloses)
{
    struct Close { const char* how; bool discard; };

    // Escape and a commit of unchanged text must both end the same way: the label shows the value
    // the knob moved to during the edit, and no step is recorded.
    for (const auto& close : { Close { "Escape", true }, Close { "unchanged commit", false } })
    {
        processor.setParameterValue ("drive", 2.0f);
        panel.timerCallback();
        ASSERT_EQ (label (drive).getText(), "+2.0 dB");

        label (drive).showEditor();
        ASSERT_TRUE (label (drive).isBeingEdited());

        // Automation moves the knob while the label is edited: the timer leaves the text alone.
        processor.setParameterValue ("drive", 9.0f);
        panel.timerCallback();
        EXPECT_EQ (label (drive).getText(), "+2.0 dB") << close.how;

        // The discard flag decides whether the editor's text is thrown away or committed; in both
        // cases the text was never changed.
        label (drive).hideEditor (close.discard);

        EXPECT_EQ (label (drive).getText(), "+9.0 dB") << close.how;
        EXPECT_DOUBLE_EQ (knob (drive).getValue(), 9.0) << close.how;
        EXPECT_EQ (recordedSteps (processor), 0) << close.how;
    }
}

TEST_F (ValueLabels, ColoursFollowThePowerState)
{
    const auto& palette = panel.getPalette();

    // Every label starts in the powered-on colours, can be edited with a single click, and carries
    // the same tooltip.
    for (int k = 0; k < VYKGUI::numKnobs; ++k)
    {
        EXPECT_EQ (panel.getValueLabel (k).findColour (juce::Label::textColourId), palette[11]);
        EXPECT_EQ (panel.getValueLabel (k).findColour (juce::Label::outlineColourId),
                   palette[6].withAlpha (static_cast<juce::uint8> (76)));
        EXPECT_TRUE (panel.getValueLabel (k).isEditableOnSingleClick());
        EXPECT_EQ (panel.getValueLabel (k).getTooltip(), "Double-click to enter a value");
    }

    processor.setParameterValue ("power", 0.0f);
    // The colour update is called directly rather than waiting for a timer. Power off dims the
    // text to half alpha and hides the outline.
    panel.updateValueLabelColours();

    for (int k = 0; k < VYKGUI::numKnobs; ++k)
    {
        EXPECT_EQ (panel.getValueLabel (k).findColour (juce::Label::textColourId),
                   palette[9].withAlpha (static_cast<juce::uint8> (128)));
        EXPECT_EQ (panel.getValueLabel (k).findColour (juce::Label::outlineColourId), juce::Colours::transparentBlack);
    }
}
