/*
 * Builds the main panel: eight knobs set up from a spec table, six character and three quantize
 * segment buttons, a power button and a dither switch. Attachments bind the knobs and the two
 * toggles to the processor's parameters. Each user edit is wrapped in an undo step that opens when
 * a gesture starts and closes when it ends; segment clicks open and close theirs at once. A timer
 * polls the processor, resyncing the segment buttons, refreshing value labels and the display when
 * a knob value moves, and repainting every control when power flips. The last-shown values are
 * cached, so the timer repaints nothing when nothing has changed.
 */
#include "VYKGUI.h"

#include "KorvelResources.h"
#include "../processor/ParameterIds.h"

#include <cmath>

namespace
{
// The panel's first refresh period; the editor shortens it once the window is open.
constexpr int initialRefreshMs = 41;

// A full-range knob drag covers this many pixels.
constexpr int knobDragSensitivityPixels = 190;

// With this skew, 8000 Hz sits at the middle of the Rate knob's 250–96000 travel.
constexpr double rateSkewMidPointHz = 8000.0;

// Knob values closer than this count as unchanged, so float noise repaints nothing.
constexpr double knobChangeEpsilon = 1e-9;

// Bits, Rate and Jitter come first in knob order and are the knobs the display draws.
constexpr size_t numDisplayedKnobs = 3;

// A raw power value of 0.5 or more counts as on.
constexpr float powerOnThreshold = 0.5f;

// Specs are matched to knobs by position, so this table's order must match getKnobs().
struct KnobSpec
{
    const char* name;
    const char* parameterId;
    double minimum, maximum, interval, doubleClickValue;
    bool isRate;
};

// Ranges, steps and defaults of the parameters, repeated here so that a knob behaves the
// same even when its parameter is missing.
constexpr std::array<KnobSpec, VYKGUI::numKnobs> knobSpecs { {
    { "Bits",   ParameterIds::bits,   1.0,   24.0,    1.0,  12.0,    false },
    { "Rate",   ParameterIds::rate,   250.0, 96000.0, 1.0,  12000.0, true },
    { "Jitter", ParameterIds::jitter, 0.0,   100.0,   0.01, 0.0,     false },
    { "Alias",  ParameterIds::alias,  0.0,   100.0,   0.01, 55.0,    false },
    { "Drive",  ParameterIds::drive,  0.0,   24.0,    0.01, 0.0,     false },
    { "Noise",  ParameterIds::noise,  -96.0, -24.0,   0.01, -96.0,   false },
    { "Mix",    ParameterIds::mix,    0.0,   100.0,   0.01, 100.0,   false },
    { "Output", ParameterIds::output, -24.0, 12.0,    0.01, 0.0,     false },
} };

// A button's position is the value written to its parameter, so these orders fix the parameter
// values.
constexpr std::array<const char*, VYKGUI::numCharacterButtons> characterTexts { "CLEAN", "SAMPLER", "8-BIT",
                                                                                "16-BIT", "DAC", "BROKEN" };
constexpr std::array<const char*, VYKGUI::numQuantizeButtons> quantizeTexts { "ROUND", "TRUNC", "SHIFT" };
} // namespace

VYKGUI::VYKGUI (VYKAudioProcessor& processorToUse)
    : processor (processorToUse)
{
    ditherSwitch.owner = this;
    setWantsKeyboardFocus (true);

    backgroundImage = juce::ImageCache::getFromMemory (KorvelResources::background_png,
                                                       KorvelResources::background_pngSize);

    const auto knobs = getKnobs();

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        auto& knob = *knobs[i];
        const auto& spec = knobSpecs[i];
        setUpRotarySlider (knob, spec.minimum, spec.maximum, spec.interval, spec.name, spec.isRate);
        // Double-clicking a knob sets it back to the default in its spec.
        knob.setDoubleClickReturnValue (true, spec.doubleClickValue);
    }

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        auto* knob = knobs[i];
        knob->setLookAndFeel (&knobLookAndFeel);
        knob->onDragStart = [this, knob, i]
        {
            // The index is kept so the destructor can end this knob's parameter gesture if the
            // window closes mid-drag.
            knobInGesture = static_cast<int> (i);
            openUndoStep ("Edit " + knob->getName());
        };
        knob->onDragEnd = [this]
        {
            knobInGesture = -1;
            closeUndoStep();
        };
        knob->onValueChange = [this, knob, i]
        {
            refreshValueLabel (*knob);

            // Only Bits, Rate and Jitter affect the display, so other knobs repaint just their
            // labels.
            if (i < numDisplayedKnobs)
                repaintDisplay();
        };
        addAndMakeVisible (*knob);
    }

    setUpValueLabels();

    for (size_t i = 0; i < characterButtons.size(); ++i)
    {
        auto& button = characterButtons[i];
        button.setButtonText (characterTexts[i]);
        // Clicking does not toggle the button; its state is set only by syncSegmentButtons from
        // the parameter, so it always shows the processor's value.
        button.setClickingTogglesState (false);
        button.setLookAndFeel (&segmentLookAndFeel);
        addAndMakeVisible (button);
        button.onClick = [this, i] { segmentClicked ("Change Character", ParameterIds::character, static_cast<int> (i)); };
    }

    for (size_t i = 0; i < quantizeButtons.size(); ++i)
    {
        auto& button = quantizeButtons[i];
        button.setButtonText (quantizeTexts[i]);
        button.setClickingTogglesState (false);
        button.setLookAndFeel (&segmentLookAndFeel);
        addAndMakeVisible (button);
        button.onClick = [this, i] { segmentClicked ("Change Quantize", ParameterIds::quantize, static_cast<int> (i)); };
    }

    // These two toggle on click, and their attachments write the new state to the parameter.
    powerButton.setClickingTogglesState (true);
    powerButton.setTooltip ("Power / bypass VYK");
    // The button's gesture callbacks bracket the toggle, so the change becomes one undo step.
    powerButton.onGestureStart = [this] { openUndoStep ("Toggle Power"); };
    powerButton.onGestureEnd = [this] { closeUndoStep(); };
    addAndMakeVisible (powerButton);

    ditherSwitch.setClickingTogglesState (true);
    ditherSwitch.setTooltip ("Enable TPDF dither before quantization");
    ditherSwitch.onGestureStart = [this] { openUndoStep ("Toggle Dither"); };
    ditherSwitch.onGestureEnd = [this] { closeUndoStep(); };
    addAndMakeVisible (ditherSwitch);

    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    auto& state = processor.parameters;
    // Attachments are made after the ranges are set, and they bring each knob to its parameter's
    // current value.
    bitsAttachment = std::make_unique<SliderAttachment> (state, ParameterIds::bits, bitsSlider);
    rateAttachment = std::make_unique<SliderAttachment> (state, ParameterIds::rate, rateSlider);
    jitterAttachment = std::make_unique<SliderAttachment> (state, ParameterIds::jitter, jitterSlider);
    aliasAttachment = std::make_unique<SliderAttachment> (state, ParameterIds::alias, aliasSlider);
    driveAttachment = std::make_unique<SliderAttachment> (state, ParameterIds::drive, driveSlider);
    noiseAttachment = std::make_unique<SliderAttachment> (state, ParameterIds::noise, noiseSlider);
    mixAttachment = std::make_unique<SliderAttachment> (state, ParameterIds::mix, mixSlider);
    outputAttachment = std::make_unique<SliderAttachment> (state, ParameterIds::output, outputSlider);
    powerAttachment = std::make_unique<ButtonAttachment> (state, ParameterIds::power, powerButton);
    ditherAttachment = std::make_unique<ButtonAttachment> (state, ParameterIds::dither, ditherSwitch);

    // Labels are refreshed after attaching, so they show the parameter values rather than the
    // range defaults.
    for (auto* knob : knobs)
        refreshValueLabel (*knob);

    syncSegmentButtons();

    // The cache is seeded so the first timer tick does not treat every knob as changed.
    for (size_t i = 0; i < knobs.size(); ++i)
        lastSliderValues[i] = knobs[i]->getValue();

    lastPowerState = isPowerOn();
    updateValueLabelColours();
    startTimer (initialRefreshMs);
}

VYKGUI::~VYKGUI()
{
    // Stopping the timer first keeps a tick from running during teardown.
    stopTimer();

    // A host may close the window while a knob or button is held. The attachments go
    // before the knobs, so a held knob's parameter gesture is ended here, or the host
    // would stay in its touch state. The step opened on mouse-down must not stay open
    // either, or the next edit would be recorded under its name.
    if (knobInGesture >= 0)
        if (auto* parameter = processor.parameters.getParameter (knobSpecs[static_cast<size_t> (knobInGesture)].parameterId))
            parameter->endChangeGesture();

    if (undoStepOpen)
        closeUndoStep();

    // The callbacks capture this panel, and the look-and-feel pointers are cleared so no control
    // still refers to them when they are destroyed.
    for (auto* knob : getKnobs())
    {
        knob->onDragStart = nullptr;
        knob->onDragEnd = nullptr;
        knob->onValueChange = nullptr;
        knob->setLookAndFeel (nullptr);
    }

    for (auto& button : characterButtons)
        button.setLookAndFeel (nullptr);

    for (auto& button : quantizeButtons)
        button.setLookAndFeel (nullptr);

    powerButton.onGestureStart = nullptr;
    powerButton.onGestureEnd = nullptr;
    ditherSwitch.onGestureStart = nullptr;
    ditherSwitch.onGestureEnd = nullptr;
}

// Non-const, so the const knobIndexOf builds its own array in the same order.
std::array<juce::Slider*, VYKGUI::numKnobs> VYKGUI::getKnobs() noexcept
{
    return { &bitsSlider, &rateSlider, &jitterSlider, &aliasSlider,
             &driveSlider, &noiseSlider, &mixSlider, &outputSlider };
}

int VYKGUI::knobIndexOf (const juce::Slider& knob) const
{
    const std::array<const juce::Slider*, numKnobs> knobs { &bitsSlider, &rateSlider, &jitterSlider, &aliasSlider,
                                                            &driveSlider, &noiseSlider, &mixSlider, &outputSlider };
    for (size_t i = 0; i < knobs.size(); ++i)
        if (knobs[i] == &knob)
            return static_cast<int> (i);

    // Returns −1 for a slider that is not one of the eight knobs.
    return -1;
}

void VYKGUI::setUpRotarySlider (juce::Slider& slider, double minimum, double maximum, double interval,
                                const juce::String& name, bool isRate)
{
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setRange (minimum, maximum, interval);
    slider.setMouseDragSensitivity (knobDragSensitivityPixels);
    slider.setName (name);

    // Only Rate is skewed; every other knob maps linearly.
    if (isRate)
        slider.setSkewFactorFromMidPoint (rateSkewMidPointHz);
}

//==============================================================================
void VYKGUI::openUndoStep (const juce::String& name)
{
    processor.beginUndoStep (name);
    // The flag lets the destructor close a step left open by a gesture that never ended.
    undoStepOpen = true;
}

void VYKGUI::closeUndoStep()
{
    processor.pushUndoStep();
    undoStepOpen = false;
}

void VYKGUI::segmentClicked (const juce::String& stepName, const juce::String& parameterId, int index)
{
    // The whole change is one undo step. The buttons resync and repaint at once instead of waiting
    // for the timer.
    openUndoStep (stepName);
    // The button's index is passed as the raw parameter value.
    processor.setParameterValueWithGesture (parameterId, static_cast<float> (index));
    closeUndoStep();
    syncSegmentButtons();
    repaint();
}

void VYKGUI::repaintDisplay()
{
    repaint (displayArea.toNearestInt());
}

float VYKGUI::readRawParameter (const std::atomic<float>* cached, const char* parameterId) const
{
    // Uses the cached atomic when there is one, otherwise looks the parameter up by ID. With
    // neither it returns 0, so power then reads as off.
    if (cached != nullptr)
        return cached->load();

    if (const auto* raw = processor.parameters.getRawParameterValue (parameterId))
        return raw->load();

    return 0.0f;
}

bool VYKGUI::isPowerOn() const
{
    return readRawParameter (processor.powerParameter, ParameterIds::power) >= powerOnThreshold;
}

void VYKGUI::syncSegmentButtons()
{
    const int character = processor.getCharacterIndex();

    // The buttons and display are touched only when the index differs from the one last shown.
    if (character != lastCharacterIndex)
    {
        lastCharacterIndex = character;

        for (size_t i = 0; i < characterButtons.size(); ++i)
            characterButtons[i].setToggleState (static_cast<int> (i) == character, juce::dontSendNotification);

        // The display names the character.
        repaintDisplay();
    }

    const float rawQuantize = readRawParameter (processor.quantizeParameter, ParameterIds::quantize);
    // A non-finite value gives 0. Otherwise the value is limited to [−1, 3], rounded, then limited
    // to the button range: 1.6 gives 2, −0.7 gives 0, 7 gives 2.
    const int quantize = std::isfinite (rawQuantize)
                             ? juce::jlimit (0, numQuantizeButtons - 1, static_cast<int> (std::round (juce::jlimit (-1.0f, 3.0f, rawQuantize))))
                             : 0;

    if (quantize != lastQuantizeIndex)
    {
        lastQuantizeIndex = quantize;

        for (size_t i = 0; i < quantizeButtons.size(); ++i)
            quantizeButtons[i].setToggleState (static_cast<int> (i) == quantize, juce::dontSendNotification);
    }
}

void VYKGUI::timerCallback()
{
    syncSegmentButtons();

    const auto knobs = getKnobs();

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        const double value = knobs[i]->getValue();

        // A change of 1e-9 or less is treated as no change.
        if (std::abs (value - lastSliderValues[i]) > knobChangeEpsilon)
        {
            lastSliderValues[i] = value;
            refreshValueLabel (*knobs[i]);

            if (i < numDisplayedKnobs)
                repaintDisplay();
        }
    }

    const bool powerOn = isPowerOn();

    // The remaining work is repainting for a power change, so with no change the tick ends here.
    if (powerOn == lastPowerState)
        return;

    lastPowerState = powerOn;
    // The look of every control depends on power, so each one is repainted, along with the panel
    // itself.
    updateValueLabelColours();

    for (auto* knob : knobs)
        knob->repaint();

    for (auto& button : characterButtons)
        button.repaint();

    for (auto& button : quantizeButtons)
        button.repaint();

    powerButton.repaint();
    ditherSwitch.repaint();
    repaint();
}
