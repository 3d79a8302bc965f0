/*
 * Builds the processor's 12 parameters in layout order and gives the rest of the processor ways to
 * set and read them by id. Every parameter id carries the same version hint, and the two on/off
 * parameters report only 0 or 1 to every reader. The setters snap a plain value onto the
 * parameter's range before passing it normalised to the host, with or without a change gesture
 * around it. parameterChanged marks the current preset as modified unless ignoreParameterChanges
 * is set.
 */
#include "VYKAudioProcessor.h"

#include "ParameterIds.h"

#include <cmath>

namespace
{
constexpr int versionHint = 1;

juce::ParameterID idOf (const char* id) { return { id, versionHint }; }

juce::NormalisableRange<float> rateRange()
{
    // The skew places 8000 Hz at the middle of the knob's travel.
    constexpr float rateCentreHz = 8000.0f;
    // Rate runs from 250 Hz to 96000 Hz in whole-hertz steps.
    juce::NormalisableRange<float> range { 250.0f, 96000.0f, 1.0f };
    range.setSkewForCentre (rateCentreHz);
    return range;
}

// An on/off switch whose value is only ever 0 or 1. The framework's bool parameter keeps
// whatever normalised value a host sets (0.28 reads as off but stays 0.28), while a saved
// state holds the step; a host would then read back values no restore can give. Every
// reader (hosts, the parameter state, saved states) goes through getValue, so reporting
// the step there is enough; the stored value and everything else stay the framework's.
class SwitchParameter final : public juce::AudioParameterBool
{
public:
    using juce::AudioParameterBool::AudioParameterBool;

private:
    float getValue() const override { return get() ? 1.0f : 0.0f; }
};

std::unique_ptr<juce::AudioParameterFloat> makeFloat (const char* id, const char* name,
                                                      float start, float end, float defaultValue)
{
    // Every float parameter made here snaps to hundredths of its unit.
    constexpr float step = 0.01f;
    return std::make_unique<juce::AudioParameterFloat> (idOf (id), name,
                                                        juce::NormalisableRange<float> { start, end, step },
                                                        defaultValue);
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout VYKAudioProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    // The add order must match ParameterIds::all, since the host lists the parameters in that
    // order.
    layout.add (std::make_unique<SwitchParameter> (idOf (ParameterIds::power), "Power", true));
    layout.add (std::make_unique<juce::AudioParameterChoice> (
        idOf (ParameterIds::character), "Character",
        juce::StringArray { "Clean", "Sampler", "8-Bit", "16-Bit", "DAC", "Broken" }, 0));
    layout.add (std::make_unique<juce::AudioParameterInt> (idOf (ParameterIds::bits), "Bits", 1, 24, 12));
    layout.add (std::make_unique<juce::AudioParameterFloat> (idOf (ParameterIds::rate), "Rate", rateRange(), 12000.0f));
    layout.add (makeFloat (ParameterIds::jitter, "Jitter", 0.0f, 100.0f, 0.0f));
    layout.add (makeFloat (ParameterIds::alias, "Alias", 0.0f, 100.0f, 55.0f));
    layout.add (makeFloat (ParameterIds::drive, "Drive", 0.0f, 24.0f, 0.0f));
    layout.add (makeFloat (ParameterIds::noise, "Noise", -96.0f, -24.0f, -96.0f));
    layout.add (std::make_unique<juce::AudioParameterChoice> (
        idOf (ParameterIds::quantize), "Quantize", juce::StringArray { "Round", "Trunc", "Shift" }, 0));
    layout.add (std::make_unique<SwitchParameter> (idOf (ParameterIds::dither), "Dither", false));
    layout.add (makeFloat (ParameterIds::mix, "Mix", 0.0f, 100.0f, 100.0f));
    layout.add (makeFloat (ParameterIds::output, "Output", -24.0f, 12.0f, 0.0f));

    return layout;
}

void VYKAudioProcessor::parameterChanged (const juce::String&, float)
{
    // Any parameter change, whatever its id or value, flags the preset as modified, except while
    // ignoreParameterChanges is true.
    if (! ignoreParameterChanges.load())
        currentPresetModified.exchange (true);
}

void VYKAudioProcessor::setParameterValueWithGesture (const juce::String& id, float value)
{
    auto* parameter = parameters.getParameter (id);

    if (parameter == nullptr)
        return;

    // The begin and end calls around the single set give the host one complete gesture for the
    // change.
    parameter->beginChangeGesture();
    const auto& range = parameter->getNormalisableRange();
    // The value is snapped into range first, then normalised: Drive 30 dB snaps to 24 and is sent
    // as 1.0, while Drive 12 dB is sent as 0.5.
    parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (value)));
    parameter->endChangeGesture();
}

void VYKAudioProcessor::setParameterValue (const juce::String& id, float value)
{
    if (auto* parameter = parameters.getParameter (id))
    {
        const auto& range = parameter->getNormalisableRange();
        // Same snapping and normalising as above, but no gesture is opened.
        parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (value)));
    }
}

float VYKAudioProcessor::getParameterValue (const juce::String& id) const
{
    // The raw value is the plain, unnormalised value; an unknown id reads as 0.
    if (auto* raw = parameters.getRawParameterValue (id))
        return raw->load();

    return 0.0f;
}

int VYKAudioProcessor::getCharacterIndex() const
{
    // Uses the cached pointer when there is one, else looks the parameter up by id.
    const float raw = characterParameter != nullptr ? characterParameter->load()
                                                    : getParameterValue (ParameterIds::character);
    if (std::isnan (raw))
        return 0;

    // Rounds and clamps onto the six choice indices, so 2.6 gives 3 ("16-Bit") and 7 gives 5; NaN
    // was already mapped to 0 above.
    return static_cast<int> (juce::jlimit (0.0f, 5.0f, std::round (raw)));
}

float VYKAudioProcessor::readRawValue (const std::atomic<float>* cached, float fallback) noexcept
{
    return cached != nullptr ? cached->load() : fallback;
}
