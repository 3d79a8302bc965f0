/*
 * Builds the plug-in instance the host creates and answers the host's fixed queries. The
 * constructor registers the processor as listener for every id in ParameterIds::all, caches each
 * parameter's raw value pointer so the audio thread reads values without a lookup, seeds the
 * random source and prepares the settings store; the destructor removes the same listeners. Buses
 * default to stereo, and isBusesLayoutSupported also allows mono, provided input and output match.
 */
#include "VYKAudioProcessor.h"

#include "ParameterIds.h"
#include "../editor/VYKAudioProcessorEditor.h"

VYKAudioProcessor::VYKAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "PARAMETERS", createParameterLayout())
{
    for (auto* id : ParameterIds::all)
        parameters.addParameterListener (id, this);

    // Entry i receives the pointer for ParameterIds::all[i], so this list must keep the same order
    // as that array.
    std::atomic<float>** cachedPointers[] { &powerParameter,  &characterParameter, &bitsParameter,
                                            &rateParameter,   &jitterParameter,    &aliasParameter,
                                            &driveParameter,  &noiseParameter,     &quantizeParameter,
                                            &ditherParameter, &mixParameter,       &outputParameter };

    for (size_t i = 0; i < ParameterIds::all.size(); ++i)
        *cachedPointers[i] = parameters.getRawParameterValue (ParameterIds::all[i]);

    seedRandomState();

    // productInfo is filled from productDefinition first, then handed to the store before
    // initialiseSettingsStorage is called.
    fillProductInfo (productInfo, productDefinition);
    settingsStore.productInfo = productInfo;
    settingsStore.initialiseSettingsStorage();
}

VYKAudioProcessor::~VYKAudioProcessor()
{
    for (auto* id : ParameterIds::all)
        parameters.removeParameterListener (id, this);
}

// Mixes the high and low 32 bits of the tick count and of this object's address with XOR, so both
// the time and the instance feed the seed; with ticks 0x100000002 and address 0 the seed is 1 ^ 2
// = 3. Zero is never stored: it becomes fallbackSeed.
void VYKAudioProcessor::seedRandomState() noexcept
{
    constexpr std::uint32_t fallbackSeed = 0x5A17C9E3u;

    const auto ticks = static_cast<std::uint64_t> (juce::Time::getHighResolutionTicks());
    const auto address = static_cast<std::uint64_t> (reinterpret_cast<std::uintptr_t> (this));
    auto seed = static_cast<std::uint32_t> (ticks >> 32) ^ static_cast<std::uint32_t> (address >> 32)
              ^ static_cast<std::uint32_t> (ticks) ^ static_cast<std::uint32_t> (address);

    randomState = seed != 0 ? seed : fallbackSeed;
}

//==============================================================================
const juce::String VYKAudioProcessor::getName() const { return "VYK Korvel"; }
// After the input stops, the DC blocker (5 Hz) lets go of what the held signal built up:
// at the most drive and output level that is audible above -96 dBFS for up to about 0.39 s.
// Hosts that stop processing a silent track keep it running this long.
double VYKAudioProcessor::getTailLengthSeconds() const { return 0.5; }
bool VYKAudioProcessor::acceptsMidi() const { return false; }
bool VYKAudioProcessor::producesMidi() const { return false; }
bool VYKAudioProcessor::isMidiEffect() const { return false; }
bool VYKAudioProcessor::hasEditor() const { return true; }
// A single empty program: presets go through the PresettableProcessor methods, so host program
// calls change nothing.
int VYKAudioProcessor::getNumPrograms() { return 1; }
int VYKAudioProcessor::getCurrentProgram() { return 0; }
void VYKAudioProcessor::setCurrentProgram (int) {}
const juce::String VYKAudioProcessor::getProgramName (int) { return {}; }
void VYKAudioProcessor::changeProgramName (int, const juce::String&) {}

juce::AudioProcessorEditor* VYKAudioProcessor::createEditor()
{
    return new VYKAudioProcessorEditor (*this);
}

// Mono to mono or stereo to stereo only; mono in with stereo out fails the in == out test.
bool VYKAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    const auto in = layouts.getMainInputChannelSet();

    const bool outputIsMonoOrStereo = out == juce::AudioChannelSet::mono()
                                   || out == juce::AudioChannelSet::stereo();
    return outputIsMonoOrStereo && in == out;
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VYKAudioProcessor();
}
