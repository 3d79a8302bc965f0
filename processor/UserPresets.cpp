#include "VYKAudioProcessor.h"

namespace
{
constexpr const char* loadUserPresetStepName = "Load User Preset";
constexpr const char* noPresetChosenName = "Presets";

// Keeps the audio thread out while a preset replaces the whole state, and puts the
// suspension back as it was on every way out: a host that had suspended processing
// itself must not find it resumed by a preset load.
class ScopedProcessingSuspension
{
public:
    explicit ScopedProcessingSuspension (juce::AudioProcessor& processorToSuspend)
        : processor (processorToSuspend), wasSuspended (processorToSuspend.isSuspended())
    {
        processor.suspendProcessing (true);
    }

    ~ScopedProcessingSuspension() { processor.suspendProcessing (wasSuspended); }

private:
    juce::AudioProcessor& processor;
    const bool wasSuspended;

    JUCE_DECLARE_NON_COPYABLE (ScopedProcessingSuspension)
};

// Whether the name reaches the current user preset's file. The record holds a name as it
// was passed (typed "Mix #") and the menu passes a listed one ("Mix "), so the two are
// compared by the file the store resolves each to. Name and user flag are read together,
// under the lock that writes them together; both come by reference, so neither is read
// before the lock is held. The folder is read after the lock is released.
bool isCurrentUserPreset (const juce::CriticalSection& presetLock, const juce::String& currentName,
                          const bool& currentIsUser, const SettingsStore& store, const juce::String& name)
{
    juce::String current;

    {
        const juce::ScopedLock lock (presetLock);

        if (! currentIsUser)
            return false;

        current = currentName;
    }

    const auto file = store.findExistingUserPresetFile (name);
    return file != juce::File() && file == store.findExistingUserPresetFile (current);
}
} // namespace

juce::StringArray VYKAudioProcessor::getUserPresetNames()
{
    return settingsStore.findUserPresetNames();
}

bool VYKAudioProcessor::saveUserPreset (const juce::String& name)
{
    if (! settingsStore.saveUserPresetFile (name, parameters.copyState()))
        return false;

    setCurrentPreset (name, true, false);
    return true;
}

bool VYKAudioProcessor::loadUserPreset (const juce::String& name)
{
    juce::ValueTree tree;

    // The file is read and checked before anything changes, so a failed load opens no step.
    if (! settingsStore.loadUserPresetFile (name, tree))
        return false;

    beginUndoStep (loadUserPresetStepName);

    {
        const ScopedProcessingSuspension suspension (*this);

        const auto wasIgnoring = ignoreParameterChanges.exchange (true);
        applyStateTree (tree, false);
        ignoreParameterChanges.exchange (wasIgnoring);

        setCurrentPreset (name, true, false);
        pushUndoStep();
    }

    return true;
}

bool VYKAudioProcessor::deleteUserPreset (const juce::String& name)
{
    const auto wasCurrent = isCurrentUserPreset (presetLock, currentPresetName, currentPresetIsUser, settingsStore, name);

    if (! settingsStore.deleteUserPresetFile (name))
        return false;

    if (wasCurrent)
        setCurrentPreset (noPresetChosenName, false, false);

    return true;
}

bool VYKAudioProcessor::renameUserPreset (const juce::String& oldName, const juce::String& newName)
{
    const auto wasCurrent = isCurrentUserPreset (presetLock, currentPresetName, currentPresetIsUser, settingsStore, oldName);

    if (! settingsStore.renameUserPresetFile (oldName, newName))
        return false;

    // Only the name follows the file (the store refused a blank one). The modified mark
    // stays as it is: a modified preset's values still differ from its file, whatever the
    // file is now called.
    if (wasCurrent)
    {
        const juce::ScopedLock lock (presetLock);
        currentPresetName = newName;
    }

    return true;
}
