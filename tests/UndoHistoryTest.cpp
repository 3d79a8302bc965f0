/*
 * Tests the processor's undo history, where a step is opened with beginUndoStep, filled by
 * parameter or record changes, and then closed by pushUndoStep or dropped by cancelUndoStep. The
 * fixture's edit helper wraps one parameter change in a named step, and countUndoSteps drains the
 * history by undoing back to the start. HistoryModel replays the same actions on plain value
 * copies. The interleaved test uses it to check the processor after every action: all parameter
 * values, the current-preset record, whether undo and redo are available, and the step names. Two
 * helpers read resident and heap memory so the 30000-step test can print and record what the
 * history costs.
 */
#include "helpers/StateBlocks.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <malloc.h>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace StateBlocks;

namespace
{
class UndoHistory : public ::testing::Test
{
protected:
    // Opens, changes and closes one step, so each call adds one undo step as long as the value
    // differs from the one held, because a step with no change is not recorded.
    void edit (const char* stepName, const char* id, float value)
    {
        processor.beginUndoStep (stepName);
        processor.setParameterValue (id, value);
        processor.pushUndoStep();
    }

    // Undoes until nothing is left, so the count equals the number of stored steps and the
    // processor ends at the oldest state the history still reaches, with every step now on the
    // redo side.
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

// The second field of /proc/self/statm is the resident page count, which is multiplied by the page
// size; if the file cannot be read, resident stays 0 and so does the result.
std::size_t residentBytes()
{
    std::ifstream statm ("/proc/self/statm");
    std::size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<std::size_t> (sysconf (_SC_PAGESIZE));
}

// mallinfo2 exists only from glibc 2.33 on; elsewhere this returns 0, so the heap growth printed
// by the memory test reads 0 there.
std::size_t heapBytesInUse()
{
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 33)
    return mallinfo2().uordblks;
#else
    return 0;
#endif
}

// Binary megabytes: 1048576 bytes gives 1.0.
double toMegabytes (std::size_t bytes) { return static_cast<double> (bytes) / (1024.0 * 1024.0); }

/** What undo must give back: the 12 values in layout order and the current-preset record. */
struct ModelState
{
    Values values {};
    juce::String presetName;
    bool presetIsUser = false;
    // The flag that adds " *" to the display name, as in "Default *".
    bool presetModified = false;
};

// Snapshots the processor's current values and preset record; the interleaved test seeds its model
// with it before any action.
ModelState readModelState (VYKAudioProcessor& processor)
{
    return { readValues (processor), processor.getCurrentPresetName(), processor.isCurrentPresetUser(),
             processor.currentPresetModified.load() };
}

// Compares field by field; the interleaved test uses it to assert that each edit or load really
// changes something, since the processor records no step for a no-change edit and the model would
// then run one step ahead.
bool operator== (const ModelState& a, const ModelState& b)
{
    return a.values == b.values && a.presetName == b.presetName && a.presetIsUser == b.presetIsUser
           && a.presetModified == b.presetModified;
}

/** The undo history as plain values: every step owns its copies of the state before and
    after it, so no step can see another's, and a new step drops the redo part. */
class HistoryModel
{
public:
    // Starts with no steps; current is the state before any action.
    explicit HistoryModel (ModelState initial) : current (std::move (initial)) {}

    // Resizing to numDone drops the redo part before appending, with the present state as the
    // step's before. Example: three steps with one undone gives numDone 2; record cuts the list to
    // 2, appends, and leaves size 3, numDone 3 and nothing to redo. Unlike the processor, the
    // model keeps every step.
    void record (const juce::String& name, const ModelState& after)
    {
        steps.resize (numDone);
        steps.push_back ({ name, current, after });
        ++numDone;
        current = after;
    }

    // Does nothing on an empty history; otherwise it steps back and takes that step's stored
    // before-state, never the live one.
    void undo()
    {
        if (canUndo())
            current = steps[--numDone].before;
    }

    // Takes the after-state of the first redo step, then counts it as done.
    void redo()
    {
        if (canRedo())
            current = steps[numDone++].after;
    }

    bool canUndo() const { return numDone > 0; }
    bool canRedo() const { return numDone < steps.size(); }
    // Both names are empty when no step is available, which is what the test compares the undo
    // manager's descriptions against.
    juce::String undoName() const { return canUndo() ? steps[numDone - 1].name : juce::String(); }
    juce::String redoName() const { return canRedo() ? steps[numDone].name : juce::String(); }

    ModelState current;

private:
    struct Step
    {
        juce::String name;
        ModelState before, after;
    };

    std::vector<Step> steps;
    // Number of steps applied; entries from this index to the end form the redo part.
    size_t numDone = 0;
};

// Finds an id's position in ParameterIds::all, the order Values uses. An unknown id fails the test
// but still returns 0, so the caller writes slot 0 instead of going out of range.
size_t indexOf (const char* id)
{
    for (size_t i = 0; i < ParameterIds::all.size(); ++i)
        if (juce::String (ParameterIds::all[i]) == id)
            return i;

    ADD_FAILURE() << "no parameter " << id;
    return 0;
}
} // namespace

// A second beginUndoStep while a step is open starts nothing new: both changes land in one step
// named after the first, and one undo restores both values and empties the undo side.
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
    // Pushing or cancelling with no open step must record nothing.
    processor.pushUndoStep();
    processor.cancelUndoStep();
    EXPECT_FALSE (processor.canUndo());

    processor.beginUndoStep ("Edit Drive");
    processor.pushUndoStep();
    EXPECT_FALSE (processor.canUndo());

    // A cancelled step keeps its change applied (drive stays 6) but records it nowhere, so the
    // later push finds no open step.
    processor.beginUndoStep ("Edit Drive");
    processor.setParameterValue ("drive", 6.0f);
    processor.cancelUndoStep();
    processor.pushUndoStep();
    EXPECT_FALSE (processor.canUndo());
    EXPECT_EQ (processor.getParameterValue ("drive"), 6.0f);
}

TEST_F (UndoHistory, DragAwayAndBackRecordsTheModifiedFlag)
{
    // Bits ends back at its starting value of 12, so the net parameter change is nil; the step is
    // recorded only because the modified flag changed, and undo clears the star.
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
    // The step before the edit is the preset load, recorded under the name "Factory Preset".
    EXPECT_EQ (processor.undoManager.getUndoDescription(), "Factory Preset");
}

TEST_F (UndoHistory, PresetLoadUndoesAndRedoesWithItsRecord)
{
    // Undo of a load restores both the values and the whole record (name, factory, unmodified);
    // redo applies the later preset again.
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
    // Only the saved window size changes here, and that alone makes a step; undo clears the set
    // flag and redo restores width and height.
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
    // Undoing "Edit Mix" returns mix to 100, its value before that step.
    processor.undo();
    ASSERT_TRUE (processor.canRedo());

    // The new step discards the undone "Edit Mix", so redo does nothing, mix stays 100, and only
    // "Edit Bits" and "Edit Jitter" remain.
    edit ("Edit Jitter", "jitter", 40.0f);
    EXPECT_FALSE (processor.canRedo());
    processor.redo();
    EXPECT_EQ (processor.getParameterValue ("mix"), 100.0f);
    EXPECT_EQ (countUndoSteps(), 2);
}

TEST_F (UndoHistory, RedoAfterAutomationGivesTheRecordedStateEveryTime)
{
    edit ("Edit Bits", "bits", 3.0f);
    // Trees captured on each side of the one step, to compare later round trips against.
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

    // Repeated round trips must give the same trees, so neither undo nor redo may write live state
    // into a stored step.
    for (int i = 0; i < 5; ++i)
    {
        processor.undo();
        EXPECT_TRUE (processor.captureStateTree().isEquivalentTo (before));
        processor.redo();
        EXPECT_TRUE (processor.captureStateTree().isEquivalentTo (after));
    }
}

// Undo with a step open drops that step and then undoes "Edit Bits", which returns bits to 12; the
// later push finds no open step and records nothing.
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
            // Reacts only while an undo or redo applies values, so only calls made from inside one
            // are counted.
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
    // During this undo the listener's nested begin, push, undo and redo must all be refused.
    // Afterwards the history holds exactly the redo of "Edit Bits", and the in-progress flag is
    // cleared.
    processor.undo();
    processor.parameters.removeParameterListener ("bits", &reentrant);

    EXPECT_GT (reentrant.calls, 0);
    EXPECT_FALSE (processor.canUndo());
    EXPECT_TRUE (processor.canRedo());
    EXPECT_FALSE (processor.undoRedoInProgress.load());
}

TEST_F (UndoHistory, KeepsTheNewest30000StepsAndReportsTheirMemory)
{
    // One more than the 30000 the history keeps, so the oldest step must be dropped.
    constexpr int steps = 30001;
    const auto residentBefore = residentBytes();
    const auto heapBefore = heapBytesInUse();

    // Each step toggles "bits" between 5 and 6; step 1 moves it from its default 12.
    for (int i = 1; i <= steps; ++i)
        edit ("Edit Bits", "bits", i % 2 == 0 ? 6.0f : 5.0f);

    const auto residentGrowth = residentBytes() - residentBefore;
    const auto heapGrowth = heapBytesInUse() - heapBefore;
    // The per-step cost divides heap growth by the 30000 kept steps.
    std::cout << "[ MEMORY   ] undo history of " << steps - 1 << " steps: heap +" << toMegabytes (heapGrowth) << " MB ("
              << static_cast<double> (heapGrowth) / (steps - 1) << " bytes a step), resident +"
              << toMegabytes (residentGrowth) << " MB" << std::endl;
    // Stores the heap growth as a property in gtest's result output.
    RecordProperty ("undoHistoryHeapBytes", std::to_string (heapGrowth));

    // Undoing all 30000 kept steps reaches the state before step 2; step 1 is odd and set 5.
    EXPECT_EQ (countUndoSteps(), 30000);
    // The oldest step, the move away from 12, is gone: the history starts after it.
    EXPECT_EQ (processor.getParameterValue ("bits"), 5.0f);
}

TEST_F (UndoHistory, InterleavedEditsUndoAndRedoToTheStateOfEachStep)
{
    using namespace ParameterIds;

    // Order must match kindNames below, which is indexed by this enum.
    enum class Kind { edit, loadFactoryPreset, undo, redo };

    struct Action
    {
        Kind kind;
        const char* name = ""; // the step name of an edit, the preset of a load
        // Id and value pairs, applied in order inside one step.
        std::vector<std::pair<const char*, float>> changes = {};
    };

    // Undo and new edits alternate so that a step recorded after an undo follows a step
    // that is no longer the newest; the switches and a preset load sit among the knobs.
    const std::vector<Action> actions {
        { Kind::edit, "Edit Bits", { { bits, 5.0f } } },
        { Kind::edit, "Edit Character", { { character, 3.0f }, { quantize, 2.0f } } },
        { Kind::edit, "Edit Jitter", { { jitter, 37.5f }, { alias, 12.25f } } },
        { Kind::loadFactoryPreset, "Vintage Sampler" },
        { Kind::edit, "Power", { { power, 0.0f } } },
        { Kind::edit, "Dither", { { dither, 0.0f } } },
        { Kind::undo },
        { Kind::edit, "Edit Rate", { { rate, 3000.0f } } },
        { Kind::undo },
        { Kind::undo },
        { Kind::redo },
        { Kind::edit, "Edit Drive", { { drive, 13.5f } } },
        { Kind::undo },
        { Kind::undo },
        { Kind::undo },
        { Kind::undo },
        { Kind::redo },
        { Kind::redo },
        { Kind::loadFactoryPreset, "Broken Clock" },
        { Kind::edit, "Edit Mix", { { mix, 25.0f }, { noise, -60.0f }, { output, -7.25f } } },
        { Kind::edit, "Dither", { { dither, 1.0f } } },
        { Kind::undo },
        { Kind::undo },
        { Kind::undo },
        { Kind::edit, "Power", { { power, 0.0f } } },
        { Kind::undo },
        { Kind::undo },
        { Kind::undo },
        { Kind::undo },
        { Kind::undo },
        { Kind::undo },
        { Kind::undo },
        { Kind::redo },
        { Kind::redo },
        { Kind::redo },
        { Kind::edit, "Edit Bits", { { bits, 24.0f } } },
        { Kind::undo },
        { Kind::redo },
    };

    // The value a parameter holds once set to this one, by the parameter's own snapping.
    const auto heldValue = [this] (const char* id, float value)
    {
        // A round trip through the normalised range yields the value after the parameter's
        // snapping, which is what getParameterValue reports.
        const auto* parameter = processor.parameters.getParameter (id);
        return parameter->convertFrom0to1 (parameter->convertTo0to1 (value));
    };

    // A preset sets its values by its own table; a processor without history reads them out.
    const auto presetValues = [] (const char* name)
    {
        // A fresh processor so that expected preset values come from the preset itself, not from
        // the history under test.
        VYKAudioProcessor reference;
        reference.loadFactoryPreset (name);
        return readValues (reference);
    };

    HistoryModel model (readModelState (processor));

    for (size_t step = 0; step < actions.size(); ++step)
    {
        const auto& action = actions[step];
        // Labels each failure with its action number and kind, so a mismatch points to the row in
        // the table.
        const char* const kindNames[] { "edit", "load", "undo", "redo" };
        SCOPED_TRACE ("action " + std::to_string (step + 1) + ": " + kindNames[static_cast<int> (action.kind)] + " "
                      + action.name);
        // Starting from the model's state means an edit changes only the slots it lists, and the
        // preset name and user flag carry over.
        auto next = model.current;

        switch (action.kind)
        {
            case Kind::edit:
                processor.beginUndoStep (action.name);

                for (const auto& [id, value] : action.changes)
                {
                    processor.setParameterValue (id, value);
                    next.values[indexOf (id)] = heldValue (id, value);
                }

                processor.pushUndoStep();
                // Any pushed edit marks the preset modified, even when it only flips a switch.
                next.presetModified = true;
                ASSERT_FALSE (next == model.current) << "every edit in the table changes something";
                model.record (action.name, next);
                break;

            case Kind::loadFactoryPreset:
                processor.loadFactoryPreset (action.name);
                // A load sets the preset's values and a factory, unmodified record; its step is
                // named "Factory Preset", as the processor names it.
                next = { presetValues (action.name), action.name, false, false };
                ASSERT_FALSE (next == model.current) << "every load in the table changes something";
                model.record ("Factory Preset", next);
                break;

            case Kind::undo:
                processor.undo();
                // Both sides ignore undo on an empty history, so the table may undo past its first
                // step.
                model.undo();
                break;

            case Kind::redo:
                processor.redo();
                model.redo();
                break;
        }

        // After every action, each parameter, the record, undo and redo availability and both step
        // names must match the model.
        const auto& expected = model.current;

        for (size_t i = 0; i < ParameterIds::all.size(); ++i)
            EXPECT_EQ (processor.getParameterValue (ParameterIds::all[i]), expected.values[i]) << ParameterIds::all[i];

        // Compared as std::string so failures print readable text.
        EXPECT_EQ (processor.getCurrentPresetName().toStdString(), expected.presetName.toStdString());
        EXPECT_EQ (processor.isCurrentPresetUser(), expected.presetIsUser);
        EXPECT_EQ (processor.currentPresetModified.load(), expected.presetModified);
        EXPECT_EQ (processor.canUndo(), model.canUndo());
        EXPECT_EQ (processor.canRedo(), model.canRedo());
        EXPECT_EQ (processor.undoManager.getUndoDescription().toStdString(), model.undoName().toStdString());
        EXPECT_EQ (processor.undoManager.getRedoDescription().toStdString(), model.redoName().toStdString());
    }
}
