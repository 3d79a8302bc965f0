/*
 * Keeps ten factory presets in a fixed table and applies one by name to the processor's
 * parameters, then records it as the current preset. loadFactoryPreset finds the row, writes power
 * and the eleven values through applyPresetValues between beginUndoStep and pushUndoStep, with
 * ignoreParameterChanges set true for the writes and false again after them. The preset name and
 * user flag are read and written only under presetLock; the modified flag is an atomic kept
 * outside that lock.
 */
#include "VYKAudioProcessor.h"

#include "ParameterIds.h"

#include <array>

namespace
{
/** One factory preset: the eleven values it sets besides switching power on, each in
    the parameter's own range (character and quantize as choice indices, dither 0 or 1). */
struct FactoryPreset
{
    // Points at a string literal; findFactoryPreset compares it against a juce::String.
    const char* name;
    float character, bits, rate, jitter, alias, drive, noise, quantize, dither, mix, output;
};

// Menu order. The first row equals the parameters' defaults and also serves any name
// that is not one of the others.
constexpr std::array<FactoryPreset, 10> factoryPresets { {
    //  name                   char bits  rate     jitter alias drive noise  quant dither mix    output
    { "Default",               0,   12,   12000,   0,     55,   0,    -96,   0,    0,     100,   0 },
    { "Vintage Sampler",       1,   12,   22050,   9,     28,   4,    -76,   0,    1,     100,   -1 },
    { "8-Bit Drums",           2,   8,    12000,   11,    68,   6,    -66,   1,    0,     100,   -2 },
    { "Early Digital",         3,   16,   32000,   4,     22,   2,    -88,   0,    1,     100,   -0.5f },
    { "Crunchy DAC",           4,   10,   16000,   18,    48,   7,    -72,   2,    1,     100,   -2.5f },
    { "Broken Clock",          5,   7,    8000,    58,    88,   8,    -58,   1,    0,     100,   -4 },
    { "Lo-Fi Vocal",           1,   11,   14000,   7,     20,   2.5f, -78,   0,    1,     72,    -1 },
    { "Drum Machine",          2,   9,    18000,   5,     56,   4.5f, -74,   0,    0,     100,   -1.5f },
    { "Subtle Digital Age",    3,   14,   30000,   3,     15,   1,    -92,   0,    1,     45,    0 },
    { "Total Data Loss",       5,   4,    2600,    84,    100,  12,   -48,   2,    0,     100,   -6 },
} };

// Returns a reference into the static table, so it stays valid for the whole program.
const FactoryPreset& findFactoryPreset (const juce::String& name)
{
    // Names compare exactly, letter case included.
    for (const auto& preset : factoryPresets)
        if (name == preset.name)
            return preset;

    // An empty, unknown or differently cased name falls back to the "Default" row.
    return factoryPresets.front();
}
} // namespace

juce::StringArray VYKAudioProcessor::getFactoryPresetNames()
{
    juce::StringArray names;

    for (const auto& preset : factoryPresets)
        names.add (preset.name);

    return names;
}

void VYKAudioProcessor::loadFactoryPreset (const juce::String& name)
{
    // The undo step is opened before any parameter write and pushed only after the preset name is
    // recorded.
    beginUndoStep ("Factory Preset");

    // The audio thread keeps running and picks the values up in its next block.
    ignoreParameterChanges.exchange (true);
    const auto& preset = findFactoryPreset (name);
    applyPresetValues (preset.character, preset.bits, preset.rate, preset.jitter, preset.alias,
                       preset.drive, preset.noise, preset.quantize, preset.dither, preset.mix,
                       preset.output);
    ignoreParameterChanges.exchange (false);

    // A factory preset is marked as neither a user preset nor modified.
    setCurrentPreset (name, false, false);
    pushUndoStep();
}

void VYKAudioProcessor::applyPresetValues (float character, float bits, float rate, float jitter,
                                           float alias, float drive, float noise, float quantize,
                                           float dither, float mix, float output)
{
    constexpr float powerOn = 1.0f;

    // Power is written first and always switched on, whatever the row holds.
    setParameterValue (ParameterIds::power, powerOn);
    setParameterValue (ParameterIds::character, character);
    setParameterValue (ParameterIds::bits, bits);
    setParameterValue (ParameterIds::rate, rate);
    setParameterValue (ParameterIds::jitter, jitter);
    setParameterValue (ParameterIds::alias, alias);
    setParameterValue (ParameterIds::drive, drive);
    setParameterValue (ParameterIds::noise, noise);
    setParameterValue (ParameterIds::quantize, quantize);
    setParameterValue (ParameterIds::dither, dither);
    setParameterValue (ParameterIds::mix, mix);
    setParameterValue (ParameterIds::output, output);
}

void VYKAudioProcessor::setCurrentPreset (const juce::String& name, bool isUser, bool modified)
{
    {
        const juce::ScopedLock lock (presetLock);
        // An empty name is stored as "Presets", so the menu never shows a blank label.
        currentPresetName = name.isEmpty() ? juce::String ("Presets") : name;
        currentPresetIsUser = isUser;
    }

    // Written after the lock is released, so a reader may briefly see the new name with the old
    // flag.
    currentPresetModified.exchange (modified);
}

juce::String VYKAudioProcessor::getCurrentPresetName()
{
    const juce::ScopedLock lock (presetLock);
    return currentPresetName;
}

// For example, a modified "Lo-Fi Vocal" reads as "Lo-Fi Vocal *".
juce::String VYKAudioProcessor::getCurrentPresetDisplayName()
{
    juce::String name = getCurrentPresetName();

    if (name.isEmpty())
        name = "Presets";

    // Read without presetLock, separately from the name copied above.
    if (currentPresetModified.load())
        name << " *";

    return name;
}

bool VYKAudioProcessor::isCurrentPresetUser()
{
    const juce::ScopedLock lock (presetLock);
    return currentPresetIsUser;
}
