#include "VYKAudioProcessor.h"

// Placeholder until user preset files land.

juce::StringArray VYKAudioProcessor::getUserPresetNames() { return {}; }
bool VYKAudioProcessor::saveUserPreset (const juce::String&) { return false; }
bool VYKAudioProcessor::loadUserPreset (const juce::String&) { return false; }
bool VYKAudioProcessor::deleteUserPreset (const juce::String&) { return false; }
bool VYKAudioProcessor::renameUserPreset (const juce::String&, const juce::String&) { return false; }
