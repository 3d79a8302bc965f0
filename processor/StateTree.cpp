#include "VYKAudioProcessor.h"

// Placeholder until the full state tree lands: the parameters alone round-trip.

juce::ValueTree VYKAudioProcessor::captureStateTree() { return parameters.copyState(); }

void VYKAudioProcessor::applyStateTree (const juce::ValueTree& tree, bool)
{
    if (tree.isValid())
        parameters.replaceState (tree);
}

void VYKAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (auto xml = captureStateTree().createXml())
        copyXmlToBinary (*xml, destData);
}

void VYKAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (auto xml = getXmlFromBinary (data, sizeInBytes))
        applyStateTree (juce::ValueTree::fromXml (*xml), true);
}
