#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** Parses XML that came from outside the plug-in (a host's state block, a user preset
    file), or returns nothing when the text is not valid UTF-8, does not parse, or has a
    shape the framework's parser cannot take safely (see XmlSafety.cpp). Our own
    documents always pass. */
std::unique_ptr<juce::XmlElement> parseUntrustedXml (const char* text, int numBytes);

/** Parses the bytes of a user preset file as parseUntrustedXml does, after decoding the
    forms that text editors save: UTF-8 with a byte-order mark, and UTF-16 in either byte
    order with its byte-order mark. A UTF-16 text that does not decode (odd length, a
    lone surrogate, a NUL character) returns nothing. */
std::unique_ptr<juce::XmlElement> parseUntrustedXmlFile (const void* data, size_t numBytes);
