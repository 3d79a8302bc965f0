#pragma once

#include "processor/ParameterIds.h"
#include "processor/VYKAudioProcessor.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

/** Builders and readers for host state blocks and parameter snapshots, shared by the
    state, undo, preset, mutation and stress tests. */
namespace StateBlocks
{
/** Writes the little-endian length field of a state block. */
inline void setLengthField (std::vector<char>& block, std::int32_t length)
{
    const auto littleEndian = juce::ByteOrder::swapIfBigEndian (static_cast<std::uint32_t> (length));
    std::memcpy (block.data() + 4, &littleEndian, sizeof (littleEndian));
}

/** A host state block around the given XML text: magic "VC2!", a little-endian length
    (the text's size unless overridden), the text and a zero byte. */
inline std::vector<char> makeBlock (const std::string& utf8, int lengthOverride = -1)
{
    std::vector<char> block (8 + utf8.size() + 1, 0);
    std::memcpy (block.data(), "VC2!", 4);
    setLengthField (block, lengthOverride >= 0 ? lengthOverride : static_cast<std::int32_t> (utf8.size()));
    std::memcpy (block.data() + 8, utf8.data(), utf8.size());
    return block;
}

/** The same block without its closing zero byte, in a buffer of exactly its size, so that
    a read past the end of the text leaves the allocation (AddressSanitizer sees it). */
inline std::vector<char> makeUnterminatedBlock (const std::string& utf8)
{
    const auto block = makeBlock (utf8);
    return std::vector<char> (block.begin(), block.end() - 1);
}

inline std::vector<char> makeBlock (const juce::String& xmlText, int lengthOverride = -1)
{
    return makeBlock (xmlText.toStdString(), lengthOverride);
}

inline std::vector<char> makeBlock (const char* xmlText, int lengthOverride = -1)
{
    return makeBlock (std::string (xmlText), lengthOverride);
}

inline std::vector<char> saveState (VYKAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    const auto* bytes = static_cast<const char*> (block.getData());
    return { bytes, bytes + block.getSize() };
}

inline void restoreState (VYKAudioProcessor& processor, const std::vector<char>& block)
{
    processor.setStateInformation (block.data(), static_cast<int> (block.size()));
}

using Values = std::array<float, ParameterIds::all.size()>;

/** The 12 raw parameter values in layout order. */
inline Values readValues (const VYKAudioProcessor& processor)
{
    Values values {};

    for (size_t i = 0; i < values.size(); ++i)
        values[i] = processor.getParameterValue (ParameterIds::all[i]);

    return values;
}

/** One PARAM element as the framework writes it. */
inline juce::String paramElement (const char* id, const juce::String& value)
{
    return juce::String ("<PARAM id=\"") + id + "\" value=\"" + value + "\"/>";
}

inline juce::String document (const juce::String& rootAttributes, const juce::String& children,
                              const juce::String& tag = "PARAMETERS")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + tag + " " + rootAttributes + ">"
           + children + "</" + tag + ">";
}
} // namespace StateBlocks
