#include "VYKAudioProcessor.h"

// Placeholder until the factory presets land.

juce::StringArray VYKAudioProcessor::getFactoryPresetNames() { return {}; }
void VYKAudioProcessor::loadFactoryPreset (const juce::String&) {}

void VYKAudioProcessor::setCurrentPreset (const juce::String& name, bool isUser, bool modified)
{
    {
        const juce::ScopedLock lock (presetLock);
        currentPresetName = name.isEmpty() ? juce::String ("Presets") : name;
        currentPresetIsUser = isUser;
    }
    currentPresetModified.exchange (modified);
}

void VYKAudioProcessor::applyPresetValues (float, float, float, float, float, float, float, float, float, float, float) {}

juce::String VYKAudioProcessor::getCurrentPresetName()
{
    const juce::ScopedLock lock (presetLock);
    return currentPresetName;
}

juce::String VYKAudioProcessor::getCurrentPresetDisplayName() { return getCurrentPresetName(); }

bool VYKAudioProcessor::isCurrentPresetUser()
{
    const juce::ScopedLock lock (presetLock);
    return currentPresetIsUser;
}
