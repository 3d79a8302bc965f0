#include "VYKGUI.h"

#include <cmath>

namespace
{
const juce::Colour poweredLabelBackground { 0xf0080a0eu };
const juce::Colour editorBackground { 0xff080a0eu };
constexpr juce::uint8 poweredOutlineAlpha = 76;
constexpr juce::uint8 bypassedTextAlpha = 128;

constexpr double kiloHertz = 1000.0;
constexpr double twoDecimalsBelowHz = 10000.0;
constexpr double noiseOffBelowDb = -95.95;
constexpr double noiseOffDb = -96.0;

// A typed value this close to the knob's value changes nothing and records no step.
constexpr double typedValueEpsilon = 0.0001;

enum KnobIndex { bits, rate, jitter, alias, drive, noise, mix, output };

// The editor covers the label exactly and keeps a one-pixel frame for its outline.
constexpr int editorFramePx = 1;

/** Gives the label's editor the label's own font, shrunk where the label is too low for
    it, and drops the framework's top indent, which would push the text out of a label
    that is only a few pixels high at small display sizes. */
void fitEditorFontToLabel (juce::TextEditor& editor, const juce::Label& label)
{
    editor.setBorder (juce::BorderSize<int> (editorFramePx));
    editor.setIndents (editor.getLeftIndent(), 0);

    const auto available = static_cast<float> (juce::jmax (1, label.getHeight() - 2 * editorFramePx));
    auto font = label.getFont();
    font.setHeight (juce::jmin (font.getHeight(), available));
    editor.applyFontToAllText (font);
}

/** The label's text editor. The label opens it on the first click of a double-click, so
    the second click lands in it, where the framework's editor would select only the word
    under the pointer: typing then replaced the unit or the number alone ("8.00 12000").
    A double-click selects the whole value instead, as the editor showed it. */
class ValueTextEditor : public juce::TextEditor
{
public:
    void mouseDoubleClick (const juce::MouseEvent&) override { selectAll(); }
};
} // namespace

//==============================================================================
juce::TextEditor* VYKGUI::EditableValueLabel::createEditorComponent()
{
    auto* textEditor = new ValueTextEditor();
    textEditor->setJustification (juce::Justification::centred);
    return textEditor;
}

void VYKGUI::EditableValueLabel::textWasEdited()
{
    if (onTextEdited)
        onTextEdited (typedText);
}

void VYKGUI::EditableValueLabel::editorShown (juce::TextEditor* openedEditor)
{
    textWhenShown = getText();
    juce::Label::editorShown (openedEditor);
}

void VYKGUI::EditableValueLabel::editorAboutToBeHidden (juce::TextEditor* closingEditor)
{
    // The label's text may have gone stale while it was edited (the timer leaves an
    // edited label alone), so onEditorHide refreshes it from the knob. That runs before
    // textWasEdited on every commit path (on Return the framework has already copied the
    // typed text into the label and then overwrites it), so what was typed is kept here.
    // A commit of the text that was shown stays an unchanged commit instead of applying
    // an old value.
    typedText = closingEditor != nullptr ? closingEditor->getText() : juce::String();
    const bool typedSomething = typedText != textWhenShown;

    juce::Label::editorAboutToBeHidden (closingEditor);

    if (closingEditor != nullptr && ! typedSomething)
        closingEditor->setText (getText(), false);
}

//==============================================================================
void VYKGUI::setUpValueLabels()
{
    const auto knobs = getKnobs();

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        auto* knob = knobs[i];
        auto& label = valueLabels[i];

        label.setEditable (true, true, false);
        label.setJustificationType (juce::Justification::centred);
        label.setColour (juce::Label::textColourId, palette[11]);
        label.setColour (juce::Label::backgroundColourId, poweredLabelBackground);
        label.setColour (juce::Label::outlineColourId, palette[6].withAlpha (poweredOutlineAlpha));
        label.setTooltip ("Double-click to enter a value");

        label.onEditorShow = [this, &label]
        {
            if (auto* editor = label.getCurrentTextEditor())
            {
                editor->setColour (juce::TextEditor::backgroundColourId, editorBackground);
                editor->setColour (juce::TextEditor::textColourId, palette[7]);
                editor->setColour (juce::TextEditor::outlineColourId, palette[10]);
                editor->setColour (juce::TextEditor::focusedOutlineColourId, palette[10]);
                editor->setJustification (juce::Justification::centred);
                fitEditorFontToLabel (*editor, label);
                editor->selectAll();
            }
        };
        label.onEditorHide = [this, knob] { refreshValueLabel (*knob); };
        label.onTextEdited = [this, knob, &label] (const juce::String& text) { applyTypedValue (*knob, label, text); };

        addAndMakeVisible (label);
    }
}

juce::String VYKGUI::formatValue (const juce::Slider& knob) const
{
    const double value = knob.getValue();
    const int rounded = juce::roundToInt (value);

    switch (knobIndexOf (knob))
    {
        case bits:
            return juce::String (rounded) + " bit";

        case rate:
            if (value >= kiloHertz)
                return juce::String (value / kiloHertz, value >= twoDecimalsBelowHz ? 1 : 2) + " kHz";
            return juce::String (rounded) + " Hz";

        case noise:
            if (value <= noiseOffBelowDb)
                return "OFF";
            return juce::String (value, 1) + " dB";

        case drive:
        case output:
            return (value >= 0.0 ? "+" : "") + juce::String (value, 1) + " dB";

        case jitter:
        case alias:
        case mix:
            return juce::String (rounded) + " %";

        default:
            return {};
    }
}

void VYKGUI::applyTypedValue (juce::Slider& knob, EditableValueLabel& label, const juce::String& typedText)
{
    auto text = typedText.trim();

    for (const auto* unit : { "khz", "hz", "bit", "db" })
        text = text.replace (unit, "", true);

    text = text.removeCharacters ("%").trim();
    double value = text.getDoubleValue();

    const int index = knobIndexOf (knob);

    if (index == rate && typedText.containsIgnoreCase ("khz"))
        value *= kiloHertz;

    if (index == noise && typedText.containsIgnoreCase ("off"))
        value = noiseOffDb;

    // Infinities clamp to the range ends; a value that is not a number changes nothing.
    if (value < knob.getMinimum())
        value = knob.getMinimum();
    else if (value > knob.getMaximum())
        value = knob.getMaximum();

    if (std::isfinite (value) && std::abs (knob.getValue() - value) > typedValueEpsilon)
    {
        openUndoStep ("Edit " + knob.getName());
        knob.setValue (value, juce::sendNotificationSync);
        closeUndoStep();
    }

    label.setText (formatValue (knob), juce::dontSendNotification);
}

void VYKGUI::refreshValueLabel (juce::Slider& knob)
{
    const int index = knobIndexOf (knob);

    if (index < 0)
        return;

    auto& label = valueLabels[static_cast<size_t> (index)];

    if (! label.isBeingEdited())
        label.setText (formatValue (knob), juce::dontSendNotification);
}

void VYKGUI::updateValueLabelColours()
{
    const bool powered = isPowerOn();

    for (auto& label : valueLabels)
    {
        if (powered)
        {
            label.setColour (juce::Label::textColourId, palette[11]);
            label.setColour (juce::Label::backgroundColourId, poweredLabelBackground);
            label.setColour (juce::Label::outlineColourId, palette[6].withAlpha (poweredOutlineAlpha));
        }
        else
        {
            label.setColour (juce::Label::textColourId, palette[9].withAlpha (bypassedTextAlpha));
            label.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
            label.setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
        }

        label.repaint();
    }
}
