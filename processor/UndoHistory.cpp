#include "VYKAudioProcessor.h"

namespace
{
/** A state tree in the framework's binary form: a few hundred bytes where the tree itself,
    with its nodes, identifiers and vars, takes several kilobytes. Read back, it is the same
    tree: same types, properties, values and children. (Deflating it would halve it again,
    but zlib's hundreds of kilobytes of working memory per call cost milliseconds a step.) */
using PackedTree = std::shared_ptr<const juce::MemoryBlock>;

PackedTree pack (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream packed;
    tree.writeToStream (packed);
    return std::make_shared<const juce::MemoryBlock> (packed.getData(), packed.getDataSize());
}

juce::ValueTree unpack (const juce::MemoryBlock& packed)
{
    return juce::ValueTree::readFromData (packed.getData(), packed.getSize());
}

/** One undoable step: the whole state tree before and after an edit. Whole trees
    instead of deltas keep undo exact whatever changed (parameters, the preset record
    or the saved window size); they are kept packed, and consecutive steps share the tree
    between them, so a step costs a few hundred bytes. */
class FullStateUndoAction : public juce::UndoableAction
{
public:
    FullStateUndoAction (VYKAudioProcessor& processorToApplyTo, PackedTree before, PackedTree after)
        : processor (&processorToApplyTo),
          beforeState (std::move (before)),
          afterState (std::move (after))
    {
    }

    bool perform() override
    {
        if (firstPerform)
        {
            firstPerform = false;

            // The call that records the step: the state normally still is the after-tree,
            // unless something (host automation) moved it since the capture.
            if (afterState != nullptr)
            {
                const auto current = processor->captureStateTree();

                if (current.isEquivalentTo (unpack (*afterState)))
                    return true;
            }
        }

        if (afterState == nullptr)
            return false;

        apply (*afterState);
        return true;
    }

    bool undo() override
    {
        if (beforeState == nullptr)
            return false;

        apply (*beforeState);
        return true;
    }

    // Every step counts one unit, so the manager's unit limit is a limit on steps.
    int getSizeInUnits() override { return 1; }

private:
    void apply (const juce::MemoryBlock& stored)
    {
        // The live state gets a tree of its own, read from the packed copy, so later edits
        // of it can never reach a stored step.
        const bool wasIgnoring = processor->ignoreParameterChanges.exchange (true);
        processor->applyStateTree (unpack (stored), true);
        processor->ignoreParameterChanges.exchange (wasIgnoring);
    }

    VYKAudioProcessor* processor;
    PackedTree beforeState;
    PackedTree afterState;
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

    auto packedBefore = pack (before);

    if (newestUndoState != nullptr && *newestUndoState == *packedBefore)
        packedBefore = newestUndoState;

    newestUndoState = pack (after);
    undoManager.perform (new FullStateUndoAction (*this, std::move (packedBefore), newestUndoState));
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
