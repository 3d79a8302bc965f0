#include "helpers/StateBlocks.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <malloc.h>
#include <unistd.h>

using namespace StateBlocks;

namespace
{
class UndoHistory : public ::testing::Test
{
protected:
    void edit (const char* stepName, const char* id, float value)
    {
        processor.beginUndoStep (stepName);
        processor.setParameterValue (id, value);
        processor.pushUndoStep();
    }

    int countUndoSteps()
    {
        int steps = 0;

        while (processor.canUndo())
        {
            processor.undo();
            ++steps;
        }

        return steps;
    }

    VYKAudioProcessor processor;
};

std::size_t residentBytes()
{
    std::ifstream statm ("/proc/self/statm");
    std::size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<std::size_t> (sysconf (_SC_PAGESIZE));
}

std::size_t heapBytesInUse()
{
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 33)
    return mallinfo2().uordblks;
#else
    return 0;
#endif
}

double toMegabytes (std::size_t bytes) { return static_cast<double> (bytes) / (1024.0 * 1024.0); }
} // namespace

TEST_F (UndoHistory, TwoBeginsMakeOneStepNamedAfterTheFirst)
{
    const auto original = readValues (processor);
    processor.beginUndoStep ("Edit Bits");
    processor.setParameterValue ("bits", 3.0f);
    processor.beginUndoStep ("Edit Mix");
    processor.setParameterValue ("mix", 20.0f);
    processor.pushUndoStep();

    EXPECT_EQ (processor.undoManager.getUndoDescription(), "Edit Bits");
    processor.undo();
    EXPECT_EQ (readValues (processor), original);
    EXPECT_FALSE (processor.canUndo());
    EXPECT_TRUE (processor.canRedo());
}

TEST_F (UndoHistory, RecordsNothingWithoutAnOpenStepOrAChange)
{
    processor.pushUndoStep();
    processor.cancelUndoStep();
    EXPECT_FALSE (processor.canUndo());

    processor.beginUndoStep ("Edit Drive");
    processor.pushUndoStep();
    EXPECT_FALSE (processor.canUndo());

    processor.beginUndoStep ("Edit Drive");
    processor.setParameterValue ("drive", 6.0f);
    processor.cancelUndoStep();
    processor.pushUndoStep();
    EXPECT_FALSE (processor.canUndo());
    EXPECT_EQ (processor.getParameterValue ("drive"), 6.0f);
}

TEST_F (UndoHistory, DragAwayAndBackRecordsTheModifiedFlag)
{
    processor.loadFactoryPreset ("Default");
    processor.beginUndoStep ("Edit Bits");
    processor.setParameterValue ("bits", 20.0f);
    processor.setParameterValue ("bits", 12.0f);
    processor.pushUndoStep();
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Default *");
    EXPECT_EQ (processor.undoManager.getUndoDescription(), "Edit Bits");

    processor.undo();
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Default");
    EXPECT_EQ (processor.getParameterValue ("bits"), 12.0f);
    EXPECT_EQ (processor.undoManager.getUndoDescription(), "Factory Preset");
}

TEST_F (UndoHistory, PresetLoadUndoesAndRedoesWithItsRecord)
{
    processor.loadFactoryPreset ("Default");
    const auto defaults = readValues (processor);
    processor.loadFactoryPreset ("Vintage Sampler");
    const auto vintage = readValues (processor);
    ASSERT_NE (defaults, vintage);

    processor.undo();
    EXPECT_EQ (readValues (processor), defaults);
    EXPECT_EQ (processor.getCurrentPresetName(), "Default");
    EXPECT_FALSE (processor.isCurrentPresetUser());
    EXPECT_FALSE (processor.currentPresetModified.load());

    processor.redo();
    EXPECT_EQ (readValues (processor), vintage);
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Vintage Sampler");
}

TEST_F (UndoHistory, UndoRestoresTheWindowSizeRecordToo)
{
    processor.beginUndoStep ("Resize");
    processor.savedWindowWidth = 1000.0f;
    processor.savedWindowHeight = 705.0f;
    processor.savedWindowSizeSet = true;
    processor.pushUndoStep();

    processor.undo();
    EXPECT_FALSE (processor.savedWindowSizeSet.load());
    processor.redo();
    EXPECT_TRUE (processor.savedWindowSizeSet.load());
    EXPECT_EQ (processor.savedWindowWidth.load(), 1000.0f);
    EXPECT_EQ (processor.savedWindowHeight.load(), 705.0f);
}

TEST_F (UndoHistory, ANewEditAfterUndoDropsTheRedoPart)
{
    edit ("Edit Bits", "bits", 3.0f);
    edit ("Edit Mix", "mix", 30.0f);
    processor.undo();
    ASSERT_TRUE (processor.canRedo());

    edit ("Edit Jitter", "jitter", 40.0f);
    EXPECT_FALSE (processor.canRedo());
    processor.redo();
    EXPECT_EQ (processor.getParameterValue ("mix"), 100.0f);
    EXPECT_EQ (countUndoSteps(), 2);
}

TEST_F (UndoHistory, RedoAfterAutomationGivesTheRecordedStateEveryTime)
{
    edit ("Edit Bits", "bits", 3.0f);
    const auto after = processor.captureStateTree();
    processor.undo();
    const auto before = processor.captureStateTree();

    // Host automation between undo and redo marks the preset modified and moves a value.
    processor.setParameterValue ("output", -9.0f);

    // A capture writes the moved value into the live tree. Were that tree the stored
    // before-state itself rather than a copy, the history would now hold the automation.
    EXPECT_FALSE (processor.captureStateTree().isEquivalentTo (before));
    processor.redo();
    EXPECT_TRUE (processor.captureStateTree().isEquivalentTo (after));

    for (int i = 0; i < 5; ++i)
    {
        processor.undo();
        EXPECT_TRUE (processor.captureStateTree().isEquivalentTo (before));
        processor.redo();
        EXPECT_TRUE (processor.captureStateTree().isEquivalentTo (after));
    }
}

TEST_F (UndoHistory, UndoDropsAnOpenStep)
{
    edit ("Edit Bits", "bits", 3.0f);
    processor.beginUndoStep ("Edit Mix");
    processor.setParameterValue ("mix", 10.0f);
    processor.undo();
    processor.pushUndoStep();

    EXPECT_FALSE (processor.canUndo());
    EXPECT_TRUE (processor.canRedo());
    EXPECT_EQ (processor.getParameterValue ("bits"), 12.0f);
}

TEST_F (UndoHistory, CallsFromInsideAnUndoAreRefusedWithoutDeadlock)
{
    // A listener that reacts to the values an undo applies by calling back into the
    // history on the same thread, as an editor callback might.
    struct Reentrant : juce::AudioProcessorValueTreeState::Listener
    {
        explicit Reentrant (VYKAudioProcessor& p) : processor (p) {}

        void parameterChanged (const juce::String&, float) override
        {
            if (! processor.undoRedoInProgress.load())
                return;

            ++calls;
            processor.beginUndoStep ("Reentrant");
            processor.setParameterValue ("dither", 1.0f);
            processor.pushUndoStep();
            processor.undo();
            processor.redo();
        }

        VYKAudioProcessor& processor;
        int calls = 0;
    } reentrant { processor };

    edit ("Edit Bits", "bits", 3.0f);
    processor.parameters.addParameterListener ("bits", &reentrant);
    processor.undo();
    processor.parameters.removeParameterListener ("bits", &reentrant);

    EXPECT_GT (reentrant.calls, 0);
    EXPECT_FALSE (processor.canUndo());
    EXPECT_TRUE (processor.canRedo());
    EXPECT_FALSE (processor.undoRedoInProgress.load());
}

TEST_F (UndoHistory, KeepsTheNewest30000StepsAndReportsTheirMemory)
{
    constexpr int steps = 30001;
    const auto residentBefore = residentBytes();
    const auto heapBefore = heapBytesInUse();

    // Each step toggles "bits" between 5 and 6; step 1 moves it from its default 12.
    for (int i = 1; i <= steps; ++i)
        edit ("Edit Bits", "bits", i % 2 == 0 ? 6.0f : 5.0f);

    const auto residentGrowth = residentBytes() - residentBefore;
    const auto heapGrowth = heapBytesInUse() - heapBefore;
    std::cout << "[ MEMORY   ] undo history of " << steps - 1 << " steps: heap +" << toMegabytes (heapGrowth) << " MB ("
              << static_cast<double> (heapGrowth) / (steps - 1) << " bytes a step), resident +"
              << toMegabytes (residentGrowth) << " MB" << std::endl;
    RecordProperty ("undoHistoryHeapBytes", std::to_string (heapGrowth));

    EXPECT_EQ (countUndoSteps(), 30000);
    // The oldest step, the move away from 12, is gone: the history starts after it.
    EXPECT_EQ (processor.getParameterValue ("bits"), 5.0f);
}
