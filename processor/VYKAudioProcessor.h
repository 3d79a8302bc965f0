#pragma once

#include "CharacterSettings.h"
#include "MultiplicativeRamp.h"
#include "PresettableProcessor.h"
#include "ProductInfo.h"
#include "SettingsStore.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <vector>

/** The plug-in instance the host creates: owns the 12 parameters, the signal chain,
    the host state block, factory and user presets, and the full-state undo history.

    Lock order, when nested: undoLock, then the framework's callback lock, then either
    the parameter state's own lock or presetLock (never those two together).
    processBlock takes no lock of its own. */
class VYKAudioProcessor : public juce::AudioProcessor,
                          public PresettableProcessor,
                          private juce::AudioProcessorValueTreeState::Listener
{
public:
    VYKAudioProcessor();
    ~VYKAudioProcessor() override;

    //==============================================================================
    // juce::AudioProcessor
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlock;
    /** While the host bypasses the plug-in the chain runs on with its power fading to
        off, so the output fades to the untouched input; leaving the bypass fades into the
        running wet signal instead of replaying the state the chain stopped with. */
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlockBypassed;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    // PresettableProcessor
    juce::StringArray getFactoryPresetNames() override;
    juce::StringArray getUserPresetNames() override;
    void loadFactoryPreset (const juce::String& name) override;
    bool saveUserPreset (const juce::String& name) override;
    bool loadUserPreset (const juce::String& name) override;
    bool deleteUserPreset (const juce::String& name) override;
    bool renameUserPreset (const juce::String& oldName, const juce::String& newName) override;
    juce::String getCurrentPresetName() override;
    juce::String getCurrentPresetDisplayName() override;
    bool isCurrentPresetUser() override;
    bool canUndo() override;
    bool canRedo() override;
    void undo() override;
    void redo() override;

    //==============================================================================
    // Parameters
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
    void setParameterValueWithGesture (const juce::String& id, float value);
    void setParameterValue (const juce::String& id, float value);
    float getParameterValue (const juce::String& id) const;
    int getCharacterIndex() const;
    static float readRawValue (const std::atomic<float>* cached, float fallback) noexcept;

    //==============================================================================
    // State tree and host state block
    juce::ValueTree captureStateTree();
    void applyStateTree (const juce::ValueTree& tree, bool restorePresetInfo);

    //==============================================================================
    // Full-state undo; the editor brackets each gesture with these two.
    void beginUndoStep (const juce::String& name);
    void pushUndoStep();
    void cancelUndoStep();

    //==============================================================================
    // Factory presets and the current-preset record
    void setCurrentPreset (const juce::String& name, bool isUser, bool modified);
    void applyPresetValues (float character, float bits, float rate, float jitter, float alias,
                            float drive, float noise, float quantize, float dither, float mix,
                            float output);

    //==============================================================================
    // Signal chain building blocks (audio thread only)
    void processChain (juce::AudioBuffer<float>& buffer, bool hostBypassed);
    void resetDspState() noexcept;
    static float clampUnit (float value) noexcept;
    static float decibelsToGain (float decibels) noexcept;
    static float noiseDecibelsToGain (float decibels) noexcept;

    static CharacterSettings getCharacterSettings (int character) noexcept;
    static float shapeSample (float x, const CharacterSettings& settings, int character) noexcept;
    float antiAliasFilter (float x, int channel, float coefficient) noexcept;
    float reconstructionFilter (float held, int channel, float coefficient) noexcept;
    float colourNoise (float white, int character, int channel) noexcept;
    float dcBlocker (float x, int channel) noexcept;

    float quantizeSample (float x, int bits, int quantizeMode, bool dither) noexcept;
    float nextRandom() noexcept;

    /** Puts the random source into a known state, so that tests can compare runs. */
    void setRandomState (std::uint32_t state) noexcept { randomState = state; }
    std::uint32_t getRandomState() const noexcept { return randomState; }

    //==============================================================================
    juce::AudioProcessorValueTreeState parameters;

    std::atomic<float>* powerParameter = nullptr;
    std::atomic<float>* characterParameter = nullptr;
    std::atomic<float>* bitsParameter = nullptr;
    std::atomic<float>* rateParameter = nullptr;
    std::atomic<float>* jitterParameter = nullptr;
    std::atomic<float>* aliasParameter = nullptr;
    std::atomic<float>* driveParameter = nullptr;
    std::atomic<float>* noiseParameter = nullptr;
    std::atomic<float>* quantizeParameter = nullptr;
    std::atomic<float>* ditherParameter = nullptr;
    std::atomic<float>* mixParameter = nullptr;
    std::atomic<float>* outputParameter = nullptr;

    //==============================================================================
    // Signal chain state. Per-channel members have two slots; channel c uses min (c, 1).
    double dspSampleRate = 44100.0;
    float antiAliasState1[2] {};
    float antiAliasState2[2] {};
    float reconstructionState[2] {};
    float noiseColourState[2] {};
    float heldSample[2] {};
    float dcLastInput[2] {};
    float dcLastOutput[2] {};
    float dcCoefficient = 0.999f;
    float lastOutput[2] {};
    float crossfadeFrom[2] {};
    int crossfadeLength = 0;
    int crossfadeRemaining = 0;
    int lastCharacter = 0;
    int lastBits = 12;
    int lastQuantize = 0;
    bool lastDither = false;
    double holdCounter = 0.0;
    // A re-activation while the host bypasses the plug-in starts with the power off.
    bool hostBypassedLastBlock = false;
    std::uint32_t randomState = 0x5A17C9E3u;

    // processBlock's scratch: rows of per-sample values (the shaped input of each slot, and
    // while parameters ramp the values derived from them), each a ninth of its size long.
    // prepareToPlay sizes it for the host's block; longer blocks run in pieces, so the audio
    // thread never allocates.
    static constexpr int shapingScratchRows = 9;
    std::vector<float> shapingScratch = std::vector<float> (shapingScratchRows * 512);

    MultiplicativeRamp rateSmoother { 1.0f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> jitterSmoother { 0.0f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> aliasSmoother { 0.0f };
    MultiplicativeRamp driveSmoother { 1.0f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> noiseSmoother { 0.0f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> mixSmoother { 0.0f };
    MultiplicativeRamp outputSmoother { 1.0f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> powerSmoother { 0.0f };

    //==============================================================================
    SettingsStore settingsStore;
    juce::UndoManager undoManager;
    juce::CriticalSection presetLock;
    juce::CriticalSection undoLock;
    juce::String currentPresetName { "Presets" };
    bool currentPresetIsUser = false;
    std::atomic<bool> currentPresetModified { false };
    std::atomic<bool> ignoreParameterChanges { false };
    std::atomic<bool> undoRedoInProgress { false };
    bool undoStepOpen = false;
    juce::ValueTree undoBeforeState;
    // The packed after-state of the newest recorded step; the next step's before-state
    // shares it when they are the same. Guarded by undoLock.
    std::shared_ptr<const juce::MemoryBlock> newestUndoState;
    std::atomic<bool> savedWindowSizeSet { false };
    std::atomic<float> savedWindowWidth { 1136.0f };
    std::atomic<float> savedWindowHeight { 800.0f };
    ProductInfo productInfo;
    ProductDefinition productDefinition;

private:
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void seedRandomState() noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VYKAudioProcessor)
};
