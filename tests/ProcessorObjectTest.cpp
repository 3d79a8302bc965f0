/*
 * Checks the fixed answers VYKAudioProcessor gives a host: accepted bus layouts, name and bus
 * names, tail length, MIDI and precision flags, and its single program. It also checks the
 * starting values of its preset, window and random-state records, destruction through either base
 * interface, and the cached raw parameter pointers.
 */
#include "processor/VYKAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
using Set = juce::AudioChannelSet;

// Builds a layout with exactly one input and one output bus of the given sets.
juce::AudioProcessor::BusesLayout layoutOf (const Set& in, const Set& out)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    return layout;
}
} // namespace

// Accepts only the same mono or stereo set on both sides; disabled, mismatched or 5.1 layouts are
// refused.
TEST (ProcessorObject, AcceptsOnlyMatchingMonoOrStereo)
{
    VYKAudioProcessor processor;
    struct Case { const char* name; Set in, out; bool accepted; };
    const Case cases[] {
        { "mono to mono", Set::mono(), Set::mono(), true },
        { "stereo to stereo", Set::stereo(), Set::stereo(), true },
        { "mono to stereo", Set::mono(), Set::stereo(), false },
        { "stereo to mono", Set::stereo(), Set::mono(), false },
        { "disabled to mono", Set::disabled(), Set::mono(), false },
        { "disabled to stereo", Set::disabled(), Set::stereo(), false },
        { "5.1 to 5.1", Set::create5point1(), Set::create5point1(), false },
        { "disabled to disabled", Set::disabled(), Set::disabled(), false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (processor.checkBusesLayoutSupported (layoutOf (c.in, c.out)), c.accepted) << c.name;

    // A layout with no input bus at all is refused too.
    juce::AudioProcessor::BusesLayout noInputBus;
    noInputBus.outputBuses.add (Set::stereo());
    EXPECT_FALSE (processor.checkBusesLayoutSupported (noInputBus));
}

TEST (ProcessorObject, BusesAndPlainAnswers)
{
    VYKAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "VYK Korvel");
    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getBus (true, 0)->getCurrentLayout(), Set::stereo());
    EXPECT_EQ (processor.getBus (false, 0)->getCurrentLayout(), Set::stereo());
    // Both buses start stereo and the input bus is enabled.
    EXPECT_TRUE (processor.getBus (true, 0)->isEnabled());

    // Long enough for the output to die away (SignalChain tests), short enough that a host
    // rendering it after every region does not notice.
    EXPECT_GT (processor.getTailLengthSeconds(), 0.0);
    EXPECT_LE (processor.getTailLengthSeconds(), 1.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getLatencySamples(), 0);
    EXPECT_FALSE (processor.supportsDoublePrecisionProcessing());
    EXPECT_EQ (processor.getBypassParameter(), nullptr);
}

// Program calls are ignored: after setCurrentProgram(3) and a rename, there is still one program
// at index 0 with an empty name, for an out-of-range index too.
TEST (ProcessorObject, HasOneUnnamedProgramThatNeverChanges)
{
    VYKAudioProcessor processor;
    processor.setCurrentProgram (3);
    processor.changeProgramName (0, "Renamed");
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), juce::String());
    EXPECT_EQ (processor.getProgramName (7), juce::String());
}

// A new processor shows "Presets", is neither user nor modified, and has a 1136 × 800 window size
// not yet marked as set. It has nothing to undo or redo, and a nonzero random state.
TEST (ProcessorObject, FreshRecordsAreEmpty)
{
    VYKAudioProcessor processor;
    EXPECT_EQ (processor.getCurrentPresetName(), "Presets");
    EXPECT_FALSE (processor.isCurrentPresetUser());
    EXPECT_FALSE (processor.currentPresetModified.load());
    EXPECT_FALSE (processor.savedWindowSizeSet.load());
    EXPECT_EQ (processor.savedWindowWidth.load(), 1136.0f);
    EXPECT_EQ (processor.savedWindowHeight.load(), 800.0f);
    EXPECT_FALSE (processor.canUndo());
    EXPECT_FALSE (processor.canRedo());
    EXPECT_NE (processor.getRandomState(), 0u);
}

// Deletes once through a PresettableProcessor pointer and once through the juce::AudioProcessor
// returned by createPluginFilter.
TEST (ProcessorObject, DeletesThroughEitherInterface)
{
    // The leak detector and the listener removal run in both cases; a wrong
    // destructor entry would crash or leak here.
    std::unique_ptr<PresettableProcessor> asPresettable { new VYKAudioProcessor() };
    asPresettable.reset();

    std::unique_ptr<juce::AudioProcessor> asProcessor { createPluginFilter() };
    EXPECT_EQ (asProcessor->getName(), "VYK Korvel");
    asProcessor.reset();
}

// All twelve parameter pointers are filled. The rate pointer is the very one the parameter tree
// hands out, not a copy of its value.
TEST (ProcessorObject, CachesEveryRawParameterPointer)
{
    VYKAudioProcessor processor;
    const std::atomic<float>* pointers[] { processor.powerParameter, processor.characterParameter,
                                           processor.bitsParameter, processor.rateParameter,
                                           processor.jitterParameter, processor.aliasParameter,
                                           processor.driveParameter, processor.noiseParameter,
                                           processor.quantizeParameter, processor.ditherParameter,
                                           processor.mixParameter, processor.outputParameter };
    for (auto* pointer : pointers)
        EXPECT_NE (pointer, nullptr);

    EXPECT_EQ (processor.rateParameter, processor.parameters.getRawParameterValue ("rate"));
}
