#pragma once

// What the checks of the host robustness program share: the line that names each case
// before it runs (so a crash names its input), parameters by title, and the checks that
// live in files of their own.

#include "Vst3Session.h"

#include <juce_core/juce_core.h>

#include <iostream>

namespace HostChecks
{
inline void announce (const juce::String& what, juce::int64 seed)
{
    std::cout << "case " << what << " seed " << seed << std::endl;
}

/** A VST3 text (UTF-16, zero-terminated) as a string. */
inline juce::String fromTChars (const Steinberg::Vst::TChar* text)
{
    return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (text)));
}

inline juce::String nameOf (const Steinberg::Vst::ParameterInfo& info) { return fromTChars (info.title); }

/** The index of the parameter with this title in the session's list, or -1. */
inline int indexOf (const Vst3Host::Session& session, const juce::String& title)
{
    for (size_t i = 0; i < session.parameters.size(); ++i)
        if (nameOf (session.parameters[i]) == title)
            return static_cast<int> (i);

    return -1;
}

/** Sets a parameter as a host does, through the controller and the next block. */
inline void setFromHost (Vst3Host::Session& session, int index, double value)
{
    const auto id = session.parameters[static_cast<size_t> (index)].id;
    session.controller->setParamNormalized (id, value);
    session.inputChanges.add (id, value);
}

/** Saved blocks whose private-data length is at, or a few bytes past, the longest that
    fits the block, and the block as saved: what the processor and the controller hold
    after each. In PrivateDataLengthChecks.cpp. */
void checkPrivateDataLengths (Vst3Host::Session& session, juce::int64 seed);

/** Values outside 0..1 and NaN in the parameter changes given to process, for the
    framework's bypass, two switches and a continuous parameter: what each holds, and what
    the processor does with it. In HostValueChecks.cpp. */
void checkHostValuesInProcess (Vst3Host::Session& session);

/** Blocks longer than the host announced, processed by one instance, against the same
    signal in announced blocks by another. In HostBlockChecks.cpp. */
void checkBlocksLongerThanAnnounced (Steinberg::IPluginFactory& factory);

/** The host's bypass switched on and off: the fades at both ends. In HostBlockChecks.cpp. */
void checkHostBypassFades (Steinberg::IPluginFactory& factory);

/** Texts typed into a host's parameter fields that read as no number, or as an infinite
    one: any value the controller gives for them is normalised. In HostBlockChecks.cpp. */
void checkTypedTextsThatAreNoNumber (Vst3Host::Session& session);
} // namespace HostChecks
