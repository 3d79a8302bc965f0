#include "VYKAudioProcessor.h"

// Placeholder until the undo history lands.

void VYKAudioProcessor::beginUndoStep (const juce::String&) {}
void VYKAudioProcessor::pushUndoStep() {}
void VYKAudioProcessor::cancelUndoStep() {}
bool VYKAudioProcessor::canUndo() { return false; }
bool VYKAudioProcessor::canRedo() { return false; }
void VYKAudioProcessor::undo() {}
void VYKAudioProcessor::redo() {}
