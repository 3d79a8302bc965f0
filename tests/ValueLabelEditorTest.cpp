#include "editor/VYKAudioProcessorEditor.h"
#include "helpers/EditorTestSupport.h"
#include "helpers/MessageLoop.h"

#include <gtest/gtest.h>

// The text editor that opens on a value label, driven the way a user drives it: a click
// on the label opens it, key presses go to the editor, and Return or a loss of focus
// commits it. The editor reports Return, Escape and focus changes through the message
// loop, so each step pumps it.

namespace
{
enum Knob { bits, rate, jitter, alias, drive, noise, mix, output };

/** Pumps until the label's editor has closed; a bound only a hang reaches. */
bool pumpUntilClosed (juce::Label& label)
{
    return MessageLoop::runUntil ([&label] { return ! label.isBeingEdited(); });
}

/** A double-click opens the editor. (A single click does too, but the framework opens
    it only when the release lies on screen, which an editor off the desktop never is;
    the window test clicks once.) */
juce::TextEditor* openByDoubleClick (juce::Label& label)
{
    const auto centre = label.getLocalBounds().getCentre().toFloat();
    static_cast<juce::Component&> (label).mouseDoubleClick (EditorTestSupport::mouseEvent (label, centre, {}, 2));
    return label.getCurrentTextEditor();
}

void typeInto (juce::TextEditor& editor, const juce::String& text)
{
    for (const auto character : text)
        editor.keyPressed (juce::KeyPress (static_cast<int> (character), juce::ModifierKeys(), character));
}

/** The editor off the desktop: a program that is not a JUCEApplication cannot put a
    window on the X server. Its text editor therefore never holds the keyboard focus, and
    the framework commits the edit at the first text change, by the same path as Return
    (Label::textEditorReturnKeyPressed). Escape needs the focus and is tested in the
    window test (tests/window), which types into a real window. */
class ValueLabelEditor : public ::testing::Test
{
protected:
    VYKGUI& panel() { return editor.getMainPanel(); }
    juce::Slider& knob (Knob k) { return *panel().getKnobs()[static_cast<size_t> (k)]; }
    VYKGUI::EditableValueLabel& label (Knob k) { return panel().getValueLabel (k); }

    VYKAudioProcessor processor;
    VYKAudioProcessorEditor editor { processor };
};
} // namespace

TEST_F (ValueLabelEditor, TypedValueAppliesOnReturnAndOnLossOfFocus)
{
    enum class Close { returnKey, focusLoss };

    struct Case
    {
        const char* what;
        Knob knob;
        const char* typed;
        Close close;
        double expectedValue;
        const char* expectedLabel;
    };

    const Case cases[] {
        { "Rate, Return", rate, "8000", Close::returnKey, 8000.0, "8.00 kHz" },
        { "Jitter, Return", jitter, "25", Close::returnKey, 25.0, "25 %" },
        { "Alias, loss of focus", alias, "40", Close::focusLoss, 40.0, "40 %" },
        { "Drive, loss of focus", drive, "12 dB", Close::focusLoss, 12.0, "+12.0 dB" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto& valueLabel = label (c.knob);
        const auto labelBefore = valueLabel.getText();

        auto* textEditor = openByDoubleClick (valueLabel);
        ASSERT_NE (textEditor, nullptr) << "a double-click opens the editor";
        EXPECT_EQ (textEditor->getHighlightedText(), labelBefore) << "the whole value is selected";

        typeInto (*textEditor, c.typed);
        EXPECT_EQ (textEditor->getText(), c.typed) << "typing replaces the selected value";

        switch (c.close)
        {
            case Close::returnKey: textEditor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); break;
            case Close::focusLoss: textEditor->focusLost (juce::Component::focusChangedByMouseClick); break;
        }

        ASSERT_TRUE (pumpUntilClosed (valueLabel));

        EXPECT_DOUBLE_EQ (knob (c.knob).getValue(), c.expectedValue);
        EXPECT_EQ (valueLabel.getText(), c.expectedLabel);
    }
}

TEST_F (ValueLabelEditor, TypedValueWinsOverAKnobThatMovedWhileTheLabelWasEdited)
{
    processor.setParameterValue ("drive", 2.0f);
    panel().timerCallback();

    auto* textEditor = openByDoubleClick (label (drive));
    ASSERT_NE (textEditor, nullptr);

    processor.setParameterValue ("drive", 9.0f);
    panel().timerCallback();
    EXPECT_EQ (label (drive).getText(), "+2.0 dB") << "the timer leaves an edited label alone";

    typeInto (*textEditor, "5");
    textEditor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (pumpUntilClosed (label (drive)));

    EXPECT_DOUBLE_EQ (knob (drive).getValue(), 5.0);
    EXPECT_EQ (label (drive).getText(), "+5.0 dB");

    // Return on the text as it was shown applies nothing; the label shows the knob again.
    processor.setParameterValue ("drive", 9.0f);
    panel().timerCallback();
    textEditor = openByDoubleClick (label (drive));
    ASSERT_NE (textEditor, nullptr);
    processor.setParameterValue ("drive", 3.0f);
    panel().timerCallback();
    textEditor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (pumpUntilClosed (label (drive)));

    EXPECT_DOUBLE_EQ (knob (drive).getValue(), 3.0);
    EXPECT_EQ (label (drive).getText(), "+3.0 dB");
}

TEST_F (ValueLabelEditor, EditorFontFitsTheLabelAtEveryDisplaySize)
{
    struct Case
    {
        MenuBar::GuiScalePreset preset;
        const char* snapshot; // written for the sizes worth looking at
    };

    for (const auto& c : { Case { MenuBar::scale50, "value-editor-50" }, Case { MenuBar::scale100, nullptr },
                           Case { MenuBar::scale150, "value-editor-150" } })
    {
        SCOPED_TRACE (guiScalePresetLabel (c.preset).toStdString());
        editor.applyGuiScalePreset (c.preset);

        for (const auto k : { bits, rate, alias, output })
        {
            auto& valueLabel = label (k);
            auto* textEditor = openByDoubleClick (valueLabel);
            ASSERT_NE (textEditor, nullptr);

            const auto labelFont = valueLabel.getFont().getHeight();
            const auto border = textEditor->getBorder();
            const auto textAreaHeight = textEditor->getHeight() - border.getTopAndBottom() - textEditor->getTopIndent();
            const auto fontHeight = textEditor->getFont().getHeight();

            EXPECT_EQ (textEditor->getBounds(), valueLabel.getLocalBounds());
            EXPECT_LE (fontHeight, static_cast<float> (textAreaHeight)) << "the text fits the editor's height";
            EXPECT_GE (fontHeight, juce::jmin (labelFont, static_cast<float> (textAreaHeight)) - 0.01f)
                << "the text is as large as the label's own where it fits";
            EXPECT_LE (static_cast<float> (textEditor->getTextWidth()), static_cast<float> (textEditor->getWidth()))
                << "the value fits the editor's width";
            EXPECT_EQ (textEditor->getHighlightedText(), valueLabel.getText()) << "the whole value stays selected";
            EXPECT_EQ (textEditor->findColour (juce::TextEditor::textColourId), panel().getPalette()[7]);

            if (c.snapshot != nullptr && k == rate)
            {
                const auto area = editor.getLocalArea (&valueLabel, valueLabel.getLocalBounds()).expanded (40, 20);
                auto image = editor.createComponentSnapshot (area, true, 1.0f);
                auto file = EditorTestSupport::snapshotFolder().getChildFile (juce::String (c.snapshot) + ".png");
                file.deleteFile();
                if (auto stream = file.createOutputStream())
                    juce::PNGImageFormat().writeImageToStream (image, *stream);
            }

            textEditor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
            ASSERT_TRUE (pumpUntilClosed (valueLabel));
        }
    }
}

TEST_F (ValueLabelEditor, EditorOwnsATooltipWindowThatShowsTheControlsTips)
{
    auto& tooltips = editor.getTooltipWindow();
    EXPECT_EQ (tooltips.getParentComponent(), &editor) << "it lives in the editor's own window";
    EXPECT_TRUE (tooltips.isAlwaysOnTop()) << "it shows over the panel and the bar";

    for (auto* control : std::initializer_list<juce::Component*> { &panel().getPowerButton(), &panel().getDitherSwitch(),
                                                                   &label (rate) })
    {
        auto* client = dynamic_cast<juce::TooltipClient*> (control);
        ASSERT_NE (client, nullptr);
        tooltips.displayTip (control->getScreenBounds().getCentre(), client->getTooltip());
        EXPECT_TRUE (tooltips.isVisible()) << client->getTooltip();
        EXPECT_TRUE (editor.getLocalBounds().intersects (tooltips.getBounds()));
        tooltips.hideTip();
    }
}
