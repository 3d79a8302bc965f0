#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** Parses XML that came from outside the plug-in (a host's state block, a user preset
    file), or returns nothing when the text is not valid UTF-8, does not parse, or has a
    shape the framework's parser cannot take safely (see XmlSafety.cpp). Our own
    documents always pass. */
std::unique_ptr<juce::XmlElement> parseUntrustedXml (const char* text, int numBytes);
