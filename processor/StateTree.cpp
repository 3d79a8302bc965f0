#include "VYKAudioProcessor.h"

#include <cmath>
#include <cstring>

namespace
{
const juce::Identifier presetNameKey { "uiCurrentPresetName" };
const juce::Identifier presetIsUserKey { "uiCurrentPresetIsUser" };
const juce::Identifier presetModifiedKey { "uiCurrentPresetModified" };
const juce::Identifier windowWidthKey { "uiSavedWindowWidth" };
const juce::Identifier windowHeightKey { "uiSavedWindowHeight" };
const juce::Identifier windowSizeSetKey { "uiSavedWindowSizeSet" };
const juce::Identifier parameterIdKey { "id" };
const juce::Identifier parameterValueKey { "value" };
const juce::Identifier parameterChildType { "PARAM" };

constexpr const char* noPresetName = "Presets";

// The block starts with the framework's magic "VC2!" and a signed little-endian length.
constexpr int stateBlockHeaderBytes = 8;
constexpr std::uint32_t stateBlockMagic = 0x21324356;

// Our tree is two levels deep. The framework's XML parser and tree builder recurse once
// per level, so a hostile block nested thousands deep would overflow the host thread's
// stack (often 1 MB or less on Windows); anything deeper than this is not ours.
constexpr int maximumXmlNestingDepth = 32;

bool startsWith (const char* text, const char* end, const char* prefix) noexcept
{
    const auto length = std::strlen (prefix);
    return static_cast<size_t> (end - text) >= length && std::memcmp (text, prefix, length) == 0;
}

const char* skipPast (const char* text, const char* end, const char* terminator) noexcept
{
    for (; text < end; ++text)
        if (startsWith (text, end, terminator))
            return text + std::strlen (terminator);

    return end;
}

/** Checks that XML text carries no document type declaration (we never write one, and
    the framework's recursive entity expansion is not made for untrusted text) and nests
    no deeper than maximumXmlNestingDepth. An overestimate of the depth is harmless: it only
    refuses a document we would not have written. */
bool hasSafeXmlShape (const char* text, const char* end) noexcept
{
    int depth = 0;

    while (text < end)
    {
        if (*text != '<')
        {
            ++text;
            continue;
        }

        if (startsWith (text, end, "<!--"))
        {
            text = skipPast (text + 4, end, "-->");
            continue;
        }

        if (startsWith (text, end, "<![CDATA["))
        {
            text = skipPast (text + 9, end, "]]>");
            continue;
        }

        if (startsWith (text, end, "<!"))
            return false;

        if (startsWith (text, end, "<?"))
        {
            text = skipPast (text + 2, end, "?>");
            continue;
        }

        const bool closing = startsWith (text, end, "</");

        if (closing)
            --depth;
        else if (++depth > maximumXmlNestingDepth)
            return false;

        // Walk to the end of the tag; quoted attribute values may hold '>' or "/>".
        char quote = 0;
        const char* previous = text;

        for (++text; text < end; previous = text++)
        {
            if (quote != 0)
            {
                if (*text == quote)
                    quote = 0;
            }
            else if (*text == '"' || *text == '\'')
            {
                quote = *text;
            }
            else if (*text == '>')
            {
                if (! closing && *previous == '/')
                    --depth;

                ++text;
                break;
            }
        }
    }

    return true;
}

/** Reads the XML document out of a host state block, or nothing when the block fails
    its header checks, its text does not parse, or its shape is unsafe to parse. */
std::unique_ptr<juce::XmlElement> readStateBlock (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= stateBlockHeaderBytes)
        return {};

    const auto* bytes = static_cast<const char*> (data);

    if (juce::ByteOrder::littleEndianInt (bytes) != stateBlockMagic)
        return {};

    const auto declaredLength = static_cast<int> (juce::ByteOrder::littleEndianInt (bytes + 4));

    if (declaredLength <= 0)
        return {};

    const int textLength = juce::jmin (declaredLength, sizeInBytes - stateBlockHeaderBytes);
    const char* text = bytes + stateBlockHeaderBytes;

    if (! hasSafeXmlShape (text, text + textLength))
        return {};

    return juce::parseXML (juce::String::fromUTF8 (text, textLength));
}

/** Prepares a tree to become the parameter state.

    Every child that names a parameter gets the value that parameter will really hold:
    a value that is not a finite number becomes the parameter's default (snapping would
    leave NaN as it is), any other value is snapped into its range. The tree then reports
    what the parameters hold, so captures and undo steps compare truly.

    A parameter that no child names gets a child holding its current value: left to
    itself, the framework would append an empty child and so reset it to its default. */
void prepareParameterState (juce::ValueTree& state, juce::AudioProcessor& processor,
                            juce::AudioProcessorValueTreeState& parameters)
{
    for (auto child : state)
    {
        auto* parameter = parameters.getParameter (child.getProperty (parameterIdKey).toString());

        if (parameter == nullptr || ! child.hasProperty (parameterValueKey))
            continue;

        const auto stored = static_cast<float> (static_cast<double> (child.getProperty (parameterValueKey)));
        const float legal = std::isfinite (stored)
                                ? parameter->convertFrom0to1 (parameter->convertTo0to1 (stored))
                                : parameter->convertFrom0to1 (parameter->getDefaultValue());

        if (! std::isfinite (stored) || legal != stored)
            child.setProperty (parameterValueKey, legal, nullptr);
    }

    for (auto* processorParameter : processor.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (processorParameter);

        if (parameter == nullptr || state.getChildWithProperty (parameterIdKey, parameter->paramID).isValid())
            continue;

        juce::ValueTree child (parameterChildType);
        child.setProperty (parameterIdKey, parameter->paramID, nullptr);
        child.setProperty (parameterValueKey, parameter->convertFrom0to1 (parameter->getValue()), nullptr);
        state.appendChild (child, nullptr);
    }
}
} // namespace

juce::ValueTree VYKAudioProcessor::captureStateTree()
{
    auto tree = parameters.copyState();

    {
        const juce::ScopedLock lock (presetLock);
        tree.setProperty (presetNameKey, currentPresetName, nullptr);
        tree.setProperty (presetIsUserKey, currentPresetIsUser, nullptr);
    }

    tree.setProperty (presetModifiedKey, currentPresetModified.load(), nullptr);
    tree.setProperty (windowWidthKey, static_cast<double> (savedWindowWidth.load()), nullptr);
    tree.setProperty (windowHeightKey, static_cast<double> (savedWindowHeight.load()), nullptr);
    tree.setProperty (windowSizeSetKey, savedWindowSizeSet.load(), nullptr);
    return tree;
}

void VYKAudioProcessor::applyStateTree (const juce::ValueTree& tree, bool restorePresetInfo)
{
    if (! tree.isValid())
        return;

    const juce::ScopedLock processingLock (getCallbackLock());

    const juce::String name = tree.getProperty (presetNameKey, noPresetName).toString();
    const bool isUser = tree.getProperty (presetIsUserKey, false);
    const bool modified = tree.getProperty (presetModifiedKey, false);
    const auto width = static_cast<float> (static_cast<double> (
        tree.getProperty (windowWidthKey, static_cast<double> (savedWindowWidth.load()))));
    const auto height = static_cast<float> (static_cast<double> (
        tree.getProperty (windowHeightKey, static_cast<double> (savedWindowHeight.load()))));
    const bool sizeSet = tree.getProperty (windowSizeSetKey, savedWindowSizeSet.load());

    ignoreParameterChanges.exchange (true);
    juce::ValueTree newState (tree);
    prepareParameterState (newState, *this, parameters);
    parameters.replaceState (newState);
    ignoreParameterChanges.exchange (false);

    if (restorePresetInfo)
        setCurrentPreset (name, isUser, modified);

    // NaN fails every comparison, so it is refused here along with 0, negatives and infinity.
    const auto isUsableSize = [] (float size) { return std::isfinite (size) && size > 0.0f; };

    if (sizeSet && isUsableSize (width) && isUsableSize (height))
    {
        savedWindowWidth.exchange (width);
        savedWindowHeight.exchange (height);
        savedWindowSizeSet.exchange (true);
    }
    else
    {
        savedWindowSizeSet.exchange (false);
    }
}

void VYKAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (auto xml = captureStateTree().createXml())
        copyXmlToBinary (*xml, destData);
}

void VYKAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = readStateBlock (data, sizeInBytes);

    if (xml == nullptr)
        return;

    const auto tree = juce::ValueTree::fromXml (*xml);

    if (! tree.isValid())
        return;

    applyStateTree (tree, true);
    cancelUndoStep();

    const juce::ScopedLock lock (undoLock);
    undoManager.clearUndoHistory();
}
