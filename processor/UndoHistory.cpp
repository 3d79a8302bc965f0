#include "VYKAudioProcessor.h"

namespace
{
/** One undoable step: the whole state tree before and after an edit. Whole trees
    instead of deltas keep undo exact whatever changed (parameters, the preset record
    or the saved window size), at the price of two small trees per step. */
class FullStateUndoAction : public juce::UndoableAction
{
public:
    FullStateUndoAction (VYKAudioProcessor& processorToApplyTo, juce::ValueTree before, juce::ValueTree after)
        : processor (&processorToApplyTo),
          beforeState (before.createCopy()),
          afterState (after.createCopy())
    {
    }

    bool perform() override
    {
        if (firstPerform)
        {
            firstPerform = false;

            // The call that records the step: the state normally still is the after-tree,
            // unless something (host automation) moved it since the capture.
            if (afterState.isValid())
            {
                const auto current = processor->captureStateTree();

                if (current == afterState || current.isEquivalentTo (afterState))
                    return true;
            }
        }

        if (! afterState.isValid())
            return false;

        apply (afterState);
        return true;
    }

    bool undo() override
    {
        if (! beforeState.isValid())
            return false;

        apply (beforeState);
        return true;
    }

    // Every step counts one unit, so the manager's unit limit is a limit on steps.
    int getSizeInUnits() override { return 1; }

private:
    void apply (const juce::ValueTree& stored)
    {
        // The live state gets its own copy: later edits of it must never reach a stored step.
        const bool wasIgnoring = processor->ignoreParameterChanges.exchange (true);
        processor->applyStateTree (stored.createCopy(), true);
        processor->ignoreParameterChanges.exchange (wasIgnoring);
    }

    VYKAudioProcessor* processor;
    juce::ValueTree beforeState;
    juce::ValueTree afterState;
    bool firstPerform = true;
};
} // namespace

void VYKAudioProcessor::beginUndoStep (const juce::String& name)
{
    const juce::ScopedLock lock (undoLock);

    // An open step keeps its first name and before-state.
    if (undoRedoInProgress.load() || undoStepOpen)
        return;

    undoManager.beginNewTransaction (name);
    undoBeforeState = captureStateTree().createCopy();
    undoStepOpen = true;
}

void VYKAudioProcessor::pushUndoStep()
{
    const juce::ScopedLock lock (undoLock);

    if (! undoStepOpen)
        return;

    const auto before = undoBeforeState.createCopy();
    undoBeforeState = {};
    undoStepOpen = false;

    if (! before.isValid())
        return;

    const auto after = captureStateTree().createCopy();

    if (before == after || before.isEquivalentTo (after))
        return;

    undoManager.perform (new FullStateUndoAction (*this, before, after));
}

void VYKAudioProcessor::cancelUndoStep()
{
    const juce::ScopedLock lock (undoLock);
    undoBeforeState = {};
    undoStepOpen = false;
}

bool VYKAudioProcessor::canUndo()
{
    const juce::ScopedLock lock (undoLock);
    return undoManager.canUndo();
}

bool VYKAudioProcessor::canRedo()
{
    const juce::ScopedLock lock (undoLock);
    return undoManager.canRedo();
}

void VYKAudioProcessor::undo()
{
    const juce::ScopedLock lock (undoLock);

    if (! undoManager.canUndo() || undoRedoInProgress.exchange (true))
        return;

    undoBeforeState = {};
    undoStepOpen = false;

    ignoreParameterChanges.exchange (true);
    undoManager.undo();
    ignoreParameterChanges.exchange (false);

    undoRedoInProgress.exchange (false);
}

void VYKAudioProcessor::redo()
{
    const juce::ScopedLock lock (undoLock);

    if (! undoManager.canRedo() || undoRedoInProgress.exchange (true))
        return;

    undoBeforeState = {};
    undoStepOpen = false;

    ignoreParameterChanges.exchange (true);
    undoManager.redo();
    ignoreParameterChanges.exchange (false);

    undoRedoInProgress.exchange (false);
}
